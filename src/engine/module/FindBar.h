// The find bar above the page (Ctrl+F): finds its text in the page as it is typed, goes to the
// next match (Enter, F3, "Следующее") and the previous one (Shift+Enter, Shift+F3,
// "Предыдущее"), and says which match is shown of how many.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QWebEngineFindTextResult;
class QWebEnginePage;

namespace shell::engine {

class TFindBar : public QWidget {
  Q_OBJECT
 public:
  TFindBar(QWebEnginePage& page, QWidget* parent);

  // Shows the bar with the focus in its text, all of it selected, and finds it again.
  void Open();
  // Hides the bar and takes the marks of the matches off the page.
  void Close();
  // Finds the text again towards the page's end, or its start when backwards; opens the bar when
  // it is hidden.
  void FindNext(bool backwards);

 signals:
  // The user closed the bar ("Закрыть"); the focus goes back to where it was.
  void closeRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Find(bool backwards);
  void ShowResult(const QWebEngineFindTextResult& result);

  QWebEnginePage& page_;
  QLineEdit* text_;
  QLabel* count_;
};

}  // namespace shell::engine
