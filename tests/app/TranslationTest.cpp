// Under a Russian locale the windows that Qt shows on the shell's behalf speak Russian, and the
// shell's own texts stay as they are. Qt's offscreen platform; the locale comes from the
// environment, as the desktop sets it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/MessageBoxes.h"
#include "app/QtCopyDialogs.h"
#include "app/QtSaveDialog.h"
#include "app/QtTranslations.h"
#include "platform/CopyTexts.h"

namespace shell {
namespace {

class TranslationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(QApplication::instance(), nullptr);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "ru_RU.UTF-8");
    qputenv("LANG", "ru_RU.UTF-8");
    static int argc = 1;
    static char name[] = "translation_test";
    static char* argv[] = {name, nullptr};
    auto* application = new QApplication(argc, argv);  // never destroyed, as Qt's globals
    InstallQtTranslations(*application);
  }

  static QStringList Texts(const QList<QAbstractButton*>& buttons) {
    QStringList texts;
    for (QAbstractButton* button : buttons)
      if (button->isVisible()) texts << button->text().remove('&');
    texts.sort();
    return texts;
  }
};

TEST_F(TranslationTest, TheSaveDialogIsRussian) {
  QString title;
  QStringList buttons;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    buttons = Texts(dialog->findChild<QDialogButtonBox*>()->buttons());
    dialog->reject();
  });
  TQtSaveDialog dialog(nullptr);
  dialog.SetFileName(u"guide.pdf");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(title, QStringLiteral("Сохранить как"));
  EXPECT_EQ(buttons, (QStringList{QStringLiteral("Отмена"), QStringLiteral("Сохранить")}));
}

TEST_F(TranslationTest, MessageBoxButtonsAreRussianAndTheShellsOwnTextsStay) {
  QStringList standard, question;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    standard = Texts(box->buttons());
    box->reject();
  });
  TShellMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("?"),
                       QMessageBox::Save | QMessageBox::Close);
  box.exec();
  EXPECT_EQ(standard, (QStringList{QStringLiteral("Закрыть"), QStringLiteral("Сохранить")}));

  // The replace question has the shell's own "Да" and "Нет", whatever the language.
  TQtCopyDialogs dialogs;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    question = Texts(box->buttons());
    box->button(QMessageBox::No)->click();
  });
  EXPECT_FALSE(dialogs.Confirm(u"Файл \"/a\" уже существует.\nЗаменить его?", kReplaceCaption));
  EXPECT_EQ(question, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
}

}  // namespace
}  // namespace shell
