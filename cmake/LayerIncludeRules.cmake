# Which headers each layer may include besides the C++ standard library and the headers of the
# layers it links. The include roots (Layers.cmake) hold the project's own headers; the system's
# and the libraries' headers are on every layer's path, so these rules are checked on the sources
# themselves whenever a layer builds (CheckLayerIncludes.cmake). Both <...> and "..." count.
#
# The kinds of header, each a regular expression over the included name:
set(os_headers unistd fcntl dlfcn signal fpu_control dirent iconv spawn poll pthread termios pwd grp
    link elf sched syslog)
list(JOIN os_headers "|" os_headers)
set(SHELL_HEADER_KIND_os "^(${os_headers})\\.h$|^(sys|linux|asm|bits|arpa|netinet)/|^csignal$")
set(SHELL_HEADER_KIND_os_TEXT "an operating-system header")
set(SHELL_HEADER_KIND_glib "^(glib|glib-object|gmodule)\\.h$|^(glib|gio|gobject|gmodule)/")
set(SHELL_HEADER_KIND_glib_TEXT "a GLib or GIO header")
set(SHELL_HEADER_KIND_x11 "^(xcb|X11)/")
set(SHELL_HEADER_KIND_x11_TEXT "an X11 (xcb) header")
set(SHELL_HEADER_KIND_qt "^Q[A-Za-z0-9_]*$|^Qt[A-Za-z0-9]*/")
set(SHELL_HEADER_KIND_qt_TEXT "a Qt header")
set(SHELL_HEADER_KIND_webengine "^QWebEngine|^QtWebEngine")
set(SHELL_HEADER_KIND_webengine_TEXT "a Qt WebEngine header")
set(SHELL_HEADER_KINDS os glib x11 qt webengine)

# The layers: a folder below src/ (its sources at the top; subfolders are other layers), the target
# that builds it, and the kinds of header it may include. Every kind not named is forbidden; a Qt
# WebEngine header is also a Qt header, so it needs both.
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
    "app              shell_app               qt x11")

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
