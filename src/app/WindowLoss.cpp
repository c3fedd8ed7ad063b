/*
 * Ends the shell when X11 takes its window away. A native event filter sees the DestroyNotify of
 * the watched window and queues the end once. A message handler chained in front of the one
 * installed before exits with code 0 when the xcb plugin reports that its connection broke.
 */
#include "app/WindowLoss.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>
#include <cstdlib>

namespace shell {

namespace {

// Qt's xcb plugin says this (in two wordings) just before it ends the process.
constexpr char kConnectionBroke[] = "The X11 connection broke";

// The handler that was in place before; each message still reaches it first.
QtMessageHandler previousHandler = nullptr;

void DisplayLossHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (previousHandler != nullptr) previousHandler(type, context, text);
  if (type == QtWarningMsg && text.startsWith(QLatin1String(kConnectionBroke))) {
    std::fflush(stderr);
    // _Exit runs no atexit handlers or static destructors, so stderr is flushed first and the
    // message just passed on is not lost.
    std::_Exit(0);
  }
}

}  // namespace

TWindowDestroyedWatch::TWindowDestroyedWatch(QWidget& window, std::function<void()> end)
    : window_(window), end_(std::move(end)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

TWindowDestroyedWatch::~TWindowDestroyedWatch() {
  if (QCoreApplication::instance() != nullptr)
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TWindowDestroyedWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                              qintptr*) {
  if (ended_ || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // Masks off the high bit, which X sets on events that another client sent, so a sent
  // DestroyNotify counts as well.
  if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  const WId own = window_.internalWinId();
  // 0 means the widget has no native window yet, so no event can be its own.
  if (own == 0 || destroyed->window != static_cast<xcb_window_t>(own)) return false;
  ended_ = true;
  // Outside the native event's delivery: the end may wait for a copy to clean up.
  QMetaObject::invokeMethod(
      &window_, [this] { end_(); }, Qt::QueuedConnection);
  // False leaves the event to Qt as well.
  return false;
}

void EndWhenTheDisplayIsLost() {
  previousHandler = qInstallMessageHandler(DisplayLossHandler);
}

}  // namespace shell
