# Which headers each layer may include besides the headers of the layers it links. The include
# roots (Layers.cmake) hold the project's own headers; the system's and the libraries' headers are
# on every layer's path, so these rules are checked on the sources themselves whenever a layer
# builds (CheckLayerIncludes.cmake).
#
# The rule is an allow list. A <...> include is a standard header (every layer may use it), or of
# one of the kinds below; any other <...> header counts as an operating-system header. A "..."
# include names one of the project's headers by its path below src/ ("links/Launching.h"), whose
# folder is a layer's; a path with ".." anywhere is refused, as it is found beside the including
# file rather than through the include roots.

# The C and C++ standard headers. Signals are left out on purpose: they are the operating system's
# matter, and stay with the layer that handles the process's end.
set(SHELL_STANDARD_HEADERS
    # C
    assert.h complex.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h
    setjmp.h stdalign.h stdarg.h stdatomic.h stdbool.h stddef.h stdint.h stdio.h stdlib.h
    stdnoreturn.h string.h tgmath.h threads.h time.h uchar.h wchar.h wctype.h
    # C, as C++ names it
    cassert ccomplex cctype cerrno cfenv cfloat cinttypes ciso646 climits clocale cmath csetjmp
    cstdalign cstdarg cstdbool cstddef cstdint cstdio cstdlib cstring ctgmath ctime cuchar cwchar
    cwctype
    # C++
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
    condition_variable coroutine deque exception execution expected filesystem format forward_list
    fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
    limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue
    random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
    sstream stack stacktrace stdexcept stop_token streambuf string string_view syncstream
    system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility
    valarray variant vector version)

# The kinds of header besides the operating system's, each a regular expression over the included
# name. A header is of the first kind in SHELL_HEADER_KINDS whose expression it matches.
set(SHELL_HEADER_KIND_glib "^(glib|glib-object|gmodule|gio)\\.h$|^(glib|gio|gobject|gmodule)/")
set(SHELL_HEADER_KIND_glib_TEXT "a GLib or GIO header")
set(SHELL_HEADER_KIND_x11 "^(xcb|X11)/")
set(SHELL_HEADER_KIND_x11_TEXT "an X11 (xcb) header")
set(SHELL_HEADER_KIND_qt "^Q[A-Za-z0-9_]*$|^Qt[A-Za-z0-9]*/")
set(SHELL_HEADER_KIND_qt_TEXT "a Qt header")
set(SHELL_HEADER_KIND_webengine "^QWebEngine|^QtWebEngine")
set(SHELL_HEADER_KIND_webengine_TEXT "a Qt WebEngine header")
# Every other <...> header.
set(SHELL_HEADER_KIND_os_TEXT "an operating-system header")
set(SHELL_HEADER_KINDS webengine qt glib x11 os)

# The layers: a folder below src/ (its sources at the top; subfolders are other layers), the target
# that builds it, and the kinds of header it may include. Every kind not named is forbidden.
set(SHELL_LAYER_RULES
    # folder          target                  may include
    "sysutils         shell_sysutils"
    "events           shell_events"
    "platform         shell_platform"         # the portable interface
    "platform/posix   shell_platform_posix    os glib"
    "links            shell_links"
    "save             shell_save"
    "engine           shell_engine            qt"
    "engine/module    shell_engine_module     qt webengine"
    # The windowing system is reached through Qt's own X11 connection: the GUI's matter, not the
    # operating system's.
    "app              shell_app               qt x11"
    # The folder's first step draws its start window through the system's libxcb, before Qt.
    "start            autorun_start           os x11")

# Windows: its headers belong to the Win32 platform layer, and to the one file of the base layer that
# asks Windows for its error texts.
set(SHELL_HEADER_KIND_windows
    "^(windows|win[a-z0-9]*|[a-z]*api|shlobj|shlwapi|shobjidl|objbase|ole2|commctrl|direct|io)\\.h$")
set(SHELL_HEADER_KIND_windows_TEXT "a Windows header")
list(APPEND SHELL_HEADER_KINDS windows)
list(APPEND SHELL_LAYER_RULES
     "platform/win32   shell_platform_win32    windows"
     "sysutils/win32   shell_sysutils_win32    windows")

# A layer's sources: these files at the top of its folder.
set(SHELL_LAYER_SOURCE_PATTERNS *.h *.hpp *.c *.cc *.cpp)
