#include "start/XcbStartWindow.h"

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/DesktopName.h"
#include "start/DisplayScale.h"
#include "start/PictureLayout.h"

namespace shell {
namespace {

// Written at build time by picture/WriteStartPicture.cpp: the picture at the scales 1 and 2.
#include <kStartPicture.inc>
#include <kStartPicture2x.inc>

// The text the window's title carries, as the shell's own start window has it.
const char kWindowName[] = "Запуск диска...";

// The calls this window makes, looked up in the system's libxcb.
struct TXcb {
  decltype(&::xcb_connect) Connect;
  decltype(&::xcb_connection_has_error) HasError;
  decltype(&::xcb_disconnect) Disconnect;
  decltype(&::xcb_get_setup) GetSetup;
  decltype(&::xcb_setup_roots_iterator) Roots;
  decltype(&::xcb_setup_pixmap_formats) PixmapFormats;
  decltype(&::xcb_setup_pixmap_formats_length) PixmapFormatsLength;
  decltype(&::xcb_screen_allowed_depths_iterator) Depths;
  decltype(&::xcb_depth_next) NextDepth;
  decltype(&::xcb_depth_visuals_iterator) Visuals;
  decltype(&::xcb_visualtype_next) NextVisual;
  decltype(&::xcb_get_maximum_request_length) MaximumRequestLength;
  decltype(&::xcb_generate_id) GenerateId;
  decltype(&::xcb_create_pixmap) CreatePixmap;
  decltype(&::xcb_create_gc) CreateGc;
  decltype(&::xcb_put_image) PutImage;
  decltype(&::xcb_free_gc) FreeGc;
  decltype(&::xcb_create_window) CreateWindow;
  decltype(&::xcb_free_pixmap) FreePixmap;
  decltype(&::xcb_intern_atom) InternAtom;
  decltype(&::xcb_intern_atom_reply) InternAtomReply;
  decltype(&::xcb_get_property) GetProperty;
  decltype(&::xcb_get_property_reply) GetPropertyReply;
  decltype(&::xcb_get_property_value) PropertyValue;
  decltype(&::xcb_get_property_value_length) PropertyValueLength;
  decltype(&::xcb_change_property) ChangeProperty;
  decltype(&::xcb_map_window) MapWindow;
  decltype(&::xcb_flush) Flush;
  decltype(&::xcb_get_file_descriptor) FileDescriptor;
  decltype(&::xcb_poll_for_event) PollForEvent;
};

template <typename T>
bool Find(void* library, const char* name, T& call) {
  call = reinterpret_cast<T>(dlsym(library, name));
  return call != nullptr;
}

bool LoadXcb(TXcb& x) {
  void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  return Find(library, "xcb_connect", x.Connect) &&
         Find(library, "xcb_connection_has_error", x.HasError) &&
         Find(library, "xcb_disconnect", x.Disconnect) &&
         Find(library, "xcb_get_setup", x.GetSetup) &&
         Find(library, "xcb_setup_roots_iterator", x.Roots) &&
         Find(library, "xcb_setup_pixmap_formats", x.PixmapFormats) &&
         Find(library, "xcb_setup_pixmap_formats_length", x.PixmapFormatsLength) &&
         Find(library, "xcb_screen_allowed_depths_iterator", x.Depths) &&
         Find(library, "xcb_depth_next", x.NextDepth) &&
         Find(library, "xcb_depth_visuals_iterator", x.Visuals) &&
         Find(library, "xcb_visualtype_next", x.NextVisual) &&
         Find(library, "xcb_get_maximum_request_length", x.MaximumRequestLength) &&
         Find(library, "xcb_generate_id", x.GenerateId) &&
         Find(library, "xcb_create_pixmap", x.CreatePixmap) &&
         Find(library, "xcb_create_gc", x.CreateGc) && Find(library, "xcb_put_image", x.PutImage) &&
         Find(library, "xcb_free_gc", x.FreeGc) &&
         Find(library, "xcb_create_window", x.CreateWindow) &&
         Find(library, "xcb_free_pixmap", x.FreePixmap) &&
         Find(library, "xcb_intern_atom", x.InternAtom) &&
         Find(library, "xcb_intern_atom_reply", x.InternAtomReply) &&
         Find(library, "xcb_get_property", x.GetProperty) &&
         Find(library, "xcb_get_property_reply", x.GetPropertyReply) &&
         Find(library, "xcb_get_property_value", x.PropertyValue) &&
         Find(library, "xcb_get_property_value_length", x.PropertyValueLength) &&
         Find(library, "xcb_change_property", x.ChangeProperty) &&
         Find(library, "xcb_map_window", x.MapWindow) && Find(library, "xcb_flush", x.Flush) &&
         Find(library, "xcb_get_file_descriptor", x.FileDescriptor) &&
         Find(library, "xcb_poll_for_event", x.PollForEvent);
}

// How the root visual stores a pixel, when it is true colour (or direct colour, whose default
// maps are the same ramps) and its depth has a pixmap format of two or four bytes a pixel.
std::optional<TPixelLayout> RootLayout(const TXcb& x, xcb_connection_t* connection,
                                       const xcb_screen_t& screen) {
  const xcb_setup_t* setup = x.GetSetup(connection);
  TPixelLayout layout;
  layout.BigEndian = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  const xcb_format_t* formats = x.PixmapFormats(setup);
  bool found = false;
  for (int i = 0; i < x.PixmapFormatsLength(setup); ++i) {
    if (formats[i].depth != screen.root_depth) continue;
    layout.BytesPerPixel = formats[i].bits_per_pixel / 8;
    layout.RowPadBytes = formats[i].scanline_pad / 8;
    found = formats[i].bits_per_pixel % 8 == 0;
  }
  if (!found) return std::nullopt;
  for (auto depths = x.Depths(&screen); depths.rem > 0; x.NextDepth(&depths)) {
    if (depths.data->depth != screen.root_depth) continue;
    for (auto visuals = x.Visuals(depths.data); visuals.rem > 0; x.NextVisual(&visuals)) {
      const xcb_visualtype_t& visual = *visuals.data;
      if (visual.visual_id != screen.root_visual) continue;
      if (visual._class != XCB_VISUAL_CLASS_TRUE_COLOR &&
          visual._class != XCB_VISUAL_CLASS_DIRECT_COLOR) {
        return std::nullopt;
      }
      layout.RedMask = visual.red_mask;
      layout.GreenMask = visual.green_mask;
      layout.BlueMask = visual.blue_mask;
      return layout;
    }
  }
  return std::nullopt;
}

struct TPicture {
  std::vector<std::uint32_t> Pixels;  // 0x00RRGGBB, row by row
  int Width = 0;
  int Height = 0;
};

template <std::size_t N>
TPicture Decoded(const unsigned (&runs)[N], int width, int height) {
  TPicture picture{{}, width, height};
  picture.Pixels.reserve(static_cast<size_t>(width) * height);
  for (size_t i = 0; i + 1 < N; i += 2)
    picture.Pixels.insert(picture.Pixels.end(), runs[i], runs[i + 1]);
  picture.Pixels.resize(static_cast<size_t>(width) * height);
  return picture;
}

// The picture at the size of the shell's own start window at the scale: one drawn at that scale
// where there is one, else the nearer one resampled.
TPicture PictureAtScale(double scale) {
  const int width = static_cast<int>(std::lround(kStartPictureWidth * scale));
  const int height = static_cast<int>(std::lround(kStartPictureHeight * scale));
  TPicture picture = scale > 1.0
                         ? Decoded(kStartPicture2xRuns, kStartPicture2xWidth, kStartPicture2xHeight)
                         : Decoded(kStartPictureRuns, kStartPictureWidth, kStartPictureHeight);
  if (picture.Width == width && picture.Height == height) return picture;
  return {ScalePicture(picture.Pixels, picture.Width, picture.Height, width, height), width,
          height};
}

// The root window's X resources (RESOURCE_MANAGER), where the desktop puts Xft.dpi.
std::string Resources(const TXcb& x, xcb_connection_t* connection, xcb_window_t root) {
  xcb_get_property_reply_t* reply = x.GetPropertyReply(
      connection,
      x.GetProperty(connection, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16),
      nullptr);
  if (reply == nullptr) return {};
  std::string text(static_cast<const char*>(x.PropertyValue(reply)),
                   static_cast<std::size_t>(std::max(x.PropertyValueLength(reply), 0)));
  std::free(reply);
  return text;
}

// The scale at which the shell's Qt will draw on this screen.
double ScaleOf(const TXcb& x, xcb_connection_t* connection, const xcb_screen_t& screen) {
  const std::string resources = Resources(x, connection, screen.root);
  return DisplayScale(
      {resources, std::getenv("QT_FONT_DPI"), std::getenv("QT_ENABLE_HIGHDPI_SCALING"),
       std::getenv("QT_SCALE_FACTOR_ROUNDING_POLICY"), std::getenv("QT_SCALE_FACTOR")});
}

xcb_atom_t Atom(const TXcb& x, xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = x.InternAtomReply(
      connection, x.InternAtom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// A pixmap holding the picture, which the window takes as its background: the server then draws
// it whenever the window is exposed, with nothing to do on this side. XCB_NONE when the picture
// cannot be laid out as the server stores its pixels.
xcb_pixmap_t PicturePixmap(const TXcb& x, xcb_connection_t* connection, const xcb_screen_t& screen,
                           const TPicture& shown) {
  const std::optional<TPixelLayout> layout = RootLayout(x, connection, screen);
  if (!layout) return XCB_NONE;
  const TLaidOutPicture picture = LayOutPicture(shown.Pixels, shown.Width, shown.Height, *layout);
  if (picture.Bytes.empty()) return XCB_NONE;
  const auto width = static_cast<std::uint16_t>(shown.Width);
  const xcb_pixmap_t pixmap = x.GenerateId(connection);
  x.CreatePixmap(connection, screen.root_depth, pixmap, screen.root, width,
                 static_cast<std::uint16_t>(shown.Height));
  const xcb_gcontext_t gc = x.GenerateId(connection);
  x.CreateGc(connection, gc, pixmap, 0, nullptr);
  // In strips that fit one request, whatever the server's limit.
  const std::size_t requestBytes = std::size_t{x.MaximumRequestLength(connection)} * 4;
  const int rowsAtOnce = requestBytes > picture.RowBytes + 64
                             ? static_cast<int>((requestBytes - 64) / picture.RowBytes)
                             : 1;
  for (int top = 0; top < shown.Height; top += rowsAtOnce) {
    const int rows = std::min(rowsAtOnce, shown.Height - top);
    x.PutImage(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width,
               static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0,
               screen.root_depth, static_cast<std::uint32_t>(rows * picture.RowBytes),
               picture.Bytes.data() + static_cast<std::size_t>(top) * picture.RowBytes);
  }
  x.FreeGc(connection, gc);
  return pixmap;
}

// What a window manager needs to show it as the shell's start window: its name and the shell's
// class, a splash without a frame and off the task bar (the shell's main window is the program's
// entry there), at its place and size, never taking the focus.
void DescribeWindow(const TXcb& x, xcb_connection_t* connection, xcb_window_t window,
                    std::int16_t left, std::int16_t top, const TPicture& picture) {
  const xcb_atom_t utf8 = Atom(x, connection, "UTF8_STRING");
  const auto name = static_cast<std::uint32_t>(std::strlen(kWindowName));
  x.ChangeProperty(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, utf8, 8, name,
                   kWindowName);
  x.ChangeProperty(connection, XCB_PROP_MODE_REPLACE, window, Atom(x, connection, "_NET_WM_NAME"),
                   utf8, 8, name, kWindowName);
  // Instance and class, each ended by a NUL.
  char windowClass[2 * sizeof kDesktopName];
  std::memcpy(windowClass, kDesktopName, sizeof kDesktopName);
  std::memcpy(windowClass + sizeof kDesktopName, kDesktopName, sizeof kDesktopName);
  x.ChangeProperty(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                   sizeof windowClass, windowClass);
  const xcb_atom_t states[] = {Atom(x, connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                               Atom(x, connection, "_NET_WM_STATE_SKIP_PAGER")};
  x.ChangeProperty(connection, XCB_PROP_MODE_REPLACE, window, Atom(x, connection, "_NET_WM_STATE"),
                   XCB_ATOM_ATOM, 32, 2, states);
  const xcb_atom_t splash = Atom(x, connection, "_NET_WM_WINDOW_TYPE_SPLASH");
  x.ChangeProperty(connection, XCB_PROP_MODE_REPLACE, window,
                   Atom(x, connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &splash);
  const std::uint32_t noDecorations[5] = {2, 0, 0, 0, 0};  // flags: decorations; none
  const xcb_atom_t motif = Atom(x, connection, "_MOTIF_WM_HINTS");
  x.ChangeProperty(connection, XCB_PROP_MODE_REPLACE, window, motif, motif, 32, 5, noDecorations);
  const std::uint32_t noInput[9] = {1, 0};  // flags: input; no input
  x.ChangeProperty(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                   32, 9, noInput);
  // The program's position and size, fixed.
  std::uint32_t sizes[18] = {4 | 8 | 16 | 32};
  sizes[1] = static_cast<std::uint32_t>(left);
  sizes[2] = static_cast<std::uint32_t>(top);
  sizes[3] = sizes[5] = sizes[7] = static_cast<std::uint32_t>(picture.Width);
  sizes[4] = sizes[6] = sizes[8] = static_cast<std::uint32_t>(picture.Height);
  x.ChangeProperty(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                   XCB_ATOM_WM_SIZE_HINTS, 32, 18, sizes);
}

void Tell(int fd) {
  if (fd < 0) return;
  const char byte = 1;
  while (write(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}

// Until quitFd ends or speaks, or the display goes; the window needs nothing from this side.
void WaitForQuit(const TXcb& x, xcb_connection_t* connection, int quitFd) {
  pollfd watched[2] = {{quitFd, POLLIN, 0}, {x.FileDescriptor(connection), POLLIN, 0}};
  while (true) {
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watched[0].revents != 0) return;
    while (xcb_generic_event_t* event = x.PollForEvent(connection)) std::free(event);
    if (x.HasError(connection) != 0) return;
  }
}

}  // namespace

bool ShowStartWindowUntil(int quitFd, int shownFd) {
  TXcb x{};
  xcb_connection_t* connection = nullptr;
  int screenNumber = 0;
  if (!LoadXcb(x) || (connection = x.Connect(nullptr, &screenNumber)) == nullptr ||
      x.HasError(connection) != 0) {
    Tell(shownFd);
    if (connection != nullptr) x.Disconnect(connection);
    return false;
  }
  auto screens = x.Roots(x.GetSetup(connection));
  for (int i = 0; i < screenNumber && screens.rem > 1; ++i) --screens.rem, ++screens.data;
  const xcb_screen_t& screen = *screens.data;

  // At the scale the shell will draw at. On a display without true colour (a palette) the picture
  // cannot be shown, and no window is better than a blank box.
  const TPicture picture = PictureAtScale(ScaleOf(x, connection, screen));
  const xcb_pixmap_t pixmap = PicturePixmap(x, connection, screen, picture);
  if (pixmap == XCB_NONE) {
    Tell(shownFd);
    x.Disconnect(connection);
    return false;
  }
  const xcb_window_t window = x.GenerateId(connection);
  const auto width = static_cast<std::uint16_t>(picture.Width);
  const auto height = static_cast<std::uint16_t>(picture.Height);
  const auto left = static_cast<std::int16_t>((screen.width_in_pixels - width) / 2);
  const auto top = static_cast<std::int16_t>((screen.height_in_pixels - height) / 2);
  x.CreateWindow(connection, XCB_COPY_FROM_PARENT, window, screen.root, left, top, width, height, 0,
                 XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, XCB_CW_BACK_PIXMAP, &pixmap);
  x.FreePixmap(connection, pixmap);  // the window keeps it
  DescribeWindow(x, connection, window, left, top, picture);
  x.MapWindow(connection, window);
  // A round trip: when its answer is back, the server has mapped the window.
  Atom(x, connection, "WM_STATE");
  Tell(shownFd);
  WaitForQuit(x, connection, quitFd);
  x.Disconnect(connection);
  return true;
}

}  // namespace shell
