/*
 * Runs find-in-page on a QWebEnginePage that the bar holds by reference, so the page must outlive
 * it. Typing searches at once, and the buttons, Enter and Shift+Enter search again in either
 * direction. The page reports each result through findTextFinished, and ShowResult turns it into
 * the count label with FindCountText. Close and an empty text both search for an empty string,
 * which clears the marks.
 */
#include "engine/module/FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

#include "engine/module/FindCount.h"

namespace shell::engine {

TFindBar::TFindBar(QWebEnginePage& page, QWidget* parent)
    : QWidget(parent), page_(page), text_(new QLineEdit(this)), count_(new QLabel(this)) {
  setObjectName(QStringLiteral("FindBar"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);  // one row; the page gets the rest
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 3, 6, 3);
  auto* label = new QLabel(QStringLiteral("Найти:"), this);
  label->setBuddy(text_);
  text_->setObjectName(QStringLiteral("FindText"));
  text_->setMinimumWidth(240);
  auto* previous = new QPushButton(QStringLiteral("Предыдущее"), this);
  auto* next = new QPushButton(QStringLiteral("Следующее"), this);
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  count_->setObjectName(QStringLiteral("FindCount"));
  count_->setMinimumWidth(90);
  for (QPushButton* button : {previous, next, close}) {
    button->setFocusPolicy(Qt::NoFocus);  // the text keeps the focus, and with it Enter
    button->setAutoDefault(false);
  }
  layout->addWidget(label);
  layout->addWidget(text_);
  layout->addWidget(previous);
  layout->addWidget(next);
  layout->addWidget(count_);
  layout->addStretch(1);
  layout->addWidget(close);
  // Each edit runs a forward search for the whole new text.
  connect(text_, &QLineEdit::textChanged, this, [this] { Find(false); });
  connect(next, &QPushButton::clicked, this, [this] { FindNext(false); });
  connect(previous, &QPushButton::clicked, this, [this] { FindNext(true); });
  connect(close, &QPushButton::clicked, this, &TFindBar::closeRequested);
  // Results arrive later from the page, and ShowResult drops them while the bar is hidden.
  connect(&page_, &QWebEnginePage::findTextFinished, this, &TFindBar::ShowResult);
  hide();
}

void TFindBar::Open() {
  const bool wasHidden = isHidden();
  show();
  text_->setFocus(Qt::ShortcutFocusReason);
  text_->selectAll();
  // Reopening with leftover text searches again so the marks and the count come back; an already
  // open bar keeps its current match.
  if (wasHidden && !text_->text().isEmpty()) Find(false);
}

void TFindBar::Close() {
  hide();
  page_.findText(QString());  // takes the marks off
  count_->clear();
}

void TFindBar::FindNext(bool backwards) {
  // On a hidden bar the first press only opens it, and Open searches when text is left.
  if (isHidden()) {
    Open();
    return;
  }
  Find(backwards);
}

void TFindBar::Find(bool backwards) {
  const QString text = text_->text();
  // With the text emptied, the empty search takes the marks off and the label is blanked rather
  // than saying nothing was found.
  if (text.isEmpty()) {
    page_.findText(QString());
    count_->clear();
    return;
  }
  page_.findText(text, backwards ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void TFindBar::ShowResult(const QWebEngineFindTextResult& result) {
  if (isHidden()) return;
  count_->setText(FindCountText(text_->text(), result.activeMatch(), result.numberOfMatches()));
}

void TFindBar::keyPressEvent(QKeyEvent* event) {
  // Shift+Enter searches backwards and plain Enter forwards; other keys go on to the base class.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    FindNext((event->modifiers() & Qt::ShiftModifier) != 0);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace shell::engine
