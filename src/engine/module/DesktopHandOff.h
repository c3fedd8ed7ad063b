// What a page may hand to the desktop. A page loaded from file: is the content's own and hands
// over whatever it asks for. Any other page is outside input: it hands over an address only when
// the user asked for it, one address per mouse or key press of the user in the view, and only
// an address of a scheme that a desktop browser or mail program takes (http, https, mailto).
#pragma once

#include <QUrl>
#include <chrono>
#include <deque>

namespace shell::engine {

// True for a page of the local content (a file: address).
bool IsLocalPage(const QUrl& page);

// True for the schemes that the engine loads itself; every other address that a page navigates
// to is handed to the desktop (mailto:, custom schemes of installed programs).
bool IsEngineScheme(const QUrl& url);

// True for the schemes that a page which is not local may hand to the desktop.
bool IsDesktopScheme(const QUrl& url);

class TDesktopHandOff {
 public:
  using TClock = std::chrono::steady_clock;
  // As long as the engine's own user activation lasts after a press.
  static constexpr std::chrono::milliseconds kGestureLifetime{5000};

  // A press of a mouse button or a key by the user in the view showing pageUrl (key repeats do not
  // count). Each press serves one hand-over of the document it was made on, within the lifetime;
  // quick presses serve one each, in order, since the engine may ask about the first one's request
  // only after the second press.
  void UserGesture(const QUrl& pageUrl, TClock::time_point now = TClock::now());

  // Whether a new-window request of the page at pageUrl for target reaches the component.
  // userInitiated: the engine reports the request as made while the user activated the page.
  bool AllowPopup(const QUrl& pageUrl, const QUrl& target, bool userInitiated,
                  TClock::time_point now = TClock::now());

  // Whether the page at pageUrl may hand target, of a scheme the engine does not load, to the
  // desktop. (The engine asks only when the navigation carries its own user activation.)
  bool AllowExternal(const QUrl& pageUrl, const QUrl& target,
                     TClock::time_point now = TClock::now());

 private:
  bool ConsumeGesture(const QUrl& pageUrl, TClock::time_point now);

  struct TGesture {
    QUrl page;
    TClock::time_point time;
  };
  std::deque<TGesture> gestures_;  // unused presses, oldest first
};

}  // namespace shell::engine
