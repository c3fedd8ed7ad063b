// Waits on an X display until a top-level window's _NET_WM_NAME equals the given text, and prints
// the CLOCK_MONOTONIC time (seconds) at which the change arrived. Event driven: it listens for new
// windows on the root and for property changes on each of them, so no polling interval bounds
// the measurement. Prints "ready" once it listens, so the caller starts the program only then.
//   title_wait <title> [timeout seconds]     (exit 0: found, 1: timed out, 2: no display)
#include <poll.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                            nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

struct TAtoms {
  xcb_atom_t name;
  xcb_atom_t utf8;
};

std::string WindowName(xcb_connection_t* connection, xcb_window_t window, const TAtoms& atoms) {
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, window, atoms.name, atoms.utf8, 0, 4096),
          nullptr),
      &std::free);
  if (!reply || reply->type != atoms.utf8) return {};
  const char* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(value, xcb_get_property_value_length(reply.get()));
}

// Listens for property changes on the window, then reads the name once: a name set before the
// listening began is not missed.
bool Watch(xcb_connection_t* connection, xcb_window_t window, const TAtoms& atoms,
           const std::string& title) {
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
  return WindowName(connection, window, atoms) == title;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: title_wait <title> [timeout seconds]\n");
    return 2;
  }
  const std::string title = argv[1];
  const double deadline = Now() + (argc > 2 ? std::atof(argv[2]) : 60.0);
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "title_wait: cannot open the display\n");
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const TAtoms atoms{Atom(connection, "_NET_WM_NAME"), Atom(connection, "UTF8_STRING")};
  const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootMask);

  // Windows that already exist (none, normally) are watched as well.
  std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
  if (tree) {
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      if (Watch(connection, children[i], atoms, title)) {
        std::printf("%.6f\n", Now());
        return 0;
      }
    }
  }
  std::printf("ready\n");
  std::fflush(stdout);

  const int fd = xcb_get_file_descriptor(connection);
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const double arrived = Now();
      const uint8_t type = event->response_type & 0x7f;
      bool found = false;
      if (type == XCB_CREATE_NOTIFY) {
        const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
        found = Watch(connection, created->window, atoms, title);
      } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto* changed = reinterpret_cast<xcb_property_notify_event_t*>(event);
        found =
            changed->atom == atoms.name && WindowName(connection, changed->window, atoms) == title;
      }
      std::free(event);
      if (found) {
        std::printf("%.6f\n", arrived);
        return 0;
      }
    }
    if (xcb_connection_has_error(connection)) return 2;
    const double left = deadline - Now();
    if (left <= 0) return 1;
    pollfd waiting{fd, POLLIN, 0};
    poll(&waiting, 1, static_cast<int>(left * 1000) + 1);
  }
}
