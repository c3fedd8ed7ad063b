// What the reading keys and the find bar rest on: the zoom steps of Ctrl+plus and Ctrl+minus,
// the find bar's count, and the name a print suggests for a page.
#include <gtest/gtest.h>

#include <QString>

#include "engine/module/FindCount.h"
#include "engine/module/PrintDocumentName.h"
#include "engine/module/ZoomSteps.h"

inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace shell::engine {
namespace {

struct TZoomCase {
  double current;
  double in;
  double out;
};

TEST(ZoomStepsTest, StepToTheNextFactorInEachDirection) {
  const TZoomCase cases[] = {
      {1.0, 1.1, 0.9},        // from the default, one step each way
      {1.1, 1.25, 1.0},       // back to the default in one step
      {1.0999, 1.25, 1.0},    // a factor the engine rounded is that step
      {1.17, 1.25, 1.1},      // Ctrl+wheel left a factor between two steps
      {0.25, 1.0 / 3, 0.25},  // the smallest stays the smallest
      {0.1, 0.25, 0.25},      // below the range: in at its bottom
      {5.0, 5.0, 4.0},        // the largest stays the largest
      {7.0, 5.0, 5.0},        // above the range: out at its top
  };
  for (const TZoomCase& c : cases) {
    SCOPED_TRACE(c.current);
    EXPECT_DOUBLE_EQ(ZoomInStep(c.current), c.in);
    EXPECT_DOUBLE_EQ(ZoomOutStep(c.current), c.out);
  }
}

TEST(ZoomStepsTest, InAndOutAgainComeBackToTheDefault) {
  double factor = kDefaultZoom;
  for (int i = 0; i < 20; ++i) factor = ZoomInStep(factor);
  EXPECT_DOUBLE_EQ(factor, 5.0);
  int steps = 0;
  while (factor > kDefaultZoom + 1e-9) {
    factor = ZoomOutStep(factor);
    ++steps;
  }
  EXPECT_DOUBLE_EQ(factor, kDefaultZoom);
  EXPECT_EQ(steps, 9);
}

TEST(FindCountTest, SaysWhichMatchOfHowMany) {
  struct {
    QString text;
    int active, total;
    QString shown;
  } const cases[] = {
      {"apple", 1, 3, QStringLiteral("1 из 3")},
      {"apple", 3, 3, QStringLiteral("3 из 3")},
      {"apple", 0, 2, QStringLiteral("1 из 2")},  // the engine has not moved to one yet
      {"apple", 0, 0, QStringLiteral("Не найдено")},
      {"", 0, 0, QString()},  // nothing to find, nothing to say
  };
  for (const auto& c : cases) EXPECT_EQ(FindCountText(c.text, c.active, c.total), c.shown);
}

TEST(PrintDocumentNameTest, IsTheTitleAsAFileNameCanHoldIt) {
  const struct {
    QString title;
    QString name;
  } cases[] = {
      {QStringLiteral("Инструкция"), QStringLiteral("Инструкция")},
      {QStringLiteral("  Глава 1:  Установка  "), QStringLiteral("Глава 1_ Установка")},
      {QStringLiteral("a/b\\c*d?e\"f<g>h|i"), QStringLiteral("a_b_c_d_e_f_g_h_i")},
      {QStringLiteral("line\tbreak\u0001"), QStringLiteral("line break_")},
      {QString(), QStringLiteral("page")},
      {QStringLiteral(".."), QStringLiteral("page")},
      {QStringLiteral("   "), QStringLiteral("page")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrintDocumentName(c.title), c.name) << c.title.toStdString();
}

TEST(PrintDocumentNameTest, ALongTitleIsCutWithoutHalfACharacter) {
  const QString emoji = QStringLiteral("\U0001F600");  // two UTF-16 units
  const QString title = QString(59, QChar(u'x')) + emoji + QStringLiteral("tail");
  const QString name = PrintDocumentName(title);
  EXPECT_EQ(name, QString(59, QChar(u'x')));
  EXPECT_EQ(PrintDocumentName(QString(100, QChar(u'я'))).size(), 60);
}

}  // namespace
}  // namespace shell::engine
