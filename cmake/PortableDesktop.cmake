# The libraries that the portable folder leaves to the desktop, as names of not-yet-resolved
# dependencies (sonames): the C library and the dynamic loader, the C++ run time, the GL stack,
# the X client library and xcb core, fontconfig and GLib/GIO (the desktop's own file
# associations). Everything else that the shell, its engine and their plugins need ships in the
# folder, FreeType too: the engine asks for a newer one (2.12) than some desktops have, and the
# desktop's fontconfig takes the folder's, which is loaded first and keeps every older function.
# The same list is written in the README as the folder's requirements.
set(SHELL_DESKTOP_LIBRARIES
    # glibc and the dynamic loader
    [[^ld-linux.*\.so]] [[^libc\.so]] [[^libm\.so]] [[^libdl\.so]] [[^libpthread\.so]]
    [[^librt\.so]] [[^libresolv\.so]] [[^libutil\.so]] [[^libanl\.so]]
    # the C++ run time
    [[^libstdc\+\+\.so]] [[^libgcc_s\.so]]
    # the GL stack: glvnd, mesa's drivers behind it, drm and gbm
    [[^libGL\.so]] [[^libEGL\.so]] [[^libGLX\.so]] [[^libGLdispatch\.so]] [[^libOpenGL\.so]]
    [[^libGLESv2\.so]] [[^libgbm\.so]] [[^libdrm\.so]]
    # X client library and xcb core
    [[^libX11\.so]] [[^libX11-xcb\.so]] [[^libxcb\.so]]
    # fonts
    [[^libfontconfig\.so]]
    # GLib and GIO
    [[^libglib-2\.0\.so]] [[^libgobject-2\.0\.so]] [[^libgio-2\.0\.so]] [[^libgmodule-2\.0\.so]]
    [[^libgthread-2\.0\.so]])
