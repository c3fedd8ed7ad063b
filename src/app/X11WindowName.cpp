#include "app/X11WindowName.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace shell {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name),
      nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  free(reply);
  return atom;
}

}  // namespace

void SetExactWindowTitle(QWidget* window, const QString& title) {
  window->setWindowTitle(title);
  // QWidget reads "[*]" as the placeholder of its modified marker and drops it; the native window
  // takes the text as it stands, so it is given the title once more, past the widget.
  window->winId();
  if (QWindow* native = window->windowHandle()) native->setTitle(title);
  if (!title.isEmpty()) return;  // a non-empty title reaches the X11 names unchanged
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;  // not on X11
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
  for (const char* property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Atom(connection, property), utf8, 8,
                        0, "");
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      0, "");
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING,
                      8, 0, "");
  xcb_flush(connection);
}

void KeepOffTheTaskBar(QWidget* window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;  // not on X11
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window->winId());
  // Qt adds its own states to these when it maps the window.
  const xcb_atom_t states[] = {Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                               Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Atom(connection, "_NET_WM_STATE"),
                      XCB_ATOM_ATOM, 32, 2, states);
  xcb_flush(connection);
}

}  // namespace shell
