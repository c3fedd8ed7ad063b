// The application object: the application title and the standard error report, which every
// exception that reaches an event boundary ends in.
#pragma once

#include <QApplication>
#include <exception>

#include "sysutils/SysUtils.h"

namespace shell {

class TApplication : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv, TString title);

  const TString& Title() const { return title_; }

  // Shows the standard error report for the exception (nothing for the silent abort). Never
  // throws: the report is the end of the line for an error.
  void HandleException(const std::exception_ptr& error) noexcept;

  // Runs action; an exception it lets out ends in the standard error report.
  template <typename F>
  void Guarded(F&& action) noexcept {
    try {
      action();
    } catch (...) {
      HandleException(std::current_exception());
    }
  }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  TString title_;
};

TApplication* Application();

}  // namespace shell
