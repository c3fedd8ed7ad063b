// Same-document fragment navigations never reach acceptNavigationRequest. A script in the module's
// own isolated world of every frame sees each one before it happens and asks, synchronously, with
// a prompt whose text carries a key that only that script knows; this object answers such prompts.
#pragma once

#include <QString>
#include <optional>

namespace shell::engine {

class TEnginePage;

class TFragmentBridge {
 public:
  // Installs the navigation script, with a key of its own, on the page.
  explicit TFragmentBridge(TEnginePage& page);

  // The answer to a prompt of the navigation script: "cancel" when the navigation is taken over
  // (a download link's always is), "go" otherwise. Nothing for any other prompt, which is the
  // page's own.
  std::optional<QString> Answer(const QString& message);

  TFragmentBridge(const TFragmentBridge&) = delete;
  TFragmentBridge& operator=(const TFragmentBridge&) = delete;

 private:
  TEnginePage& page_;
  QString prefix_;  // the key and the line feed that begin the script's prompts
};

}  // namespace shell::engine
