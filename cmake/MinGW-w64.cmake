# Cross-compiles the portable layers, the Win32 platform layer, the launcher and their tests for
# Windows with Debian's MinGW-w64 (the posix thread model, which std::thread needs), and runs the
# tests under Wine:
#
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-w64.cmake
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-w64.cmake -DSHELL_MINGW_ARCH=i686
#
# ctest in an x86_64 build runs each test executable under wine64 in a Wine prefix of its own below
# the build folder (cmake/run-under-wine). An i686 build needs 32-bit Wine, which is not installed
# here: it builds, and its tests are not registered.
set(CMAKE_SYSTEM_NAME Windows)
set(SHELL_MINGW_ARCH x86_64 CACHE STRING "The Windows processor: x86_64 or i686")
set_property(CACHE SHELL_MINGW_ARCH PROPERTY STRINGS x86_64 i686)
set(CMAKE_SYSTEM_PROCESSOR ${SHELL_MINGW_ARCH})
set(triple ${SHELL_MINGW_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry their C++ run time in them: they start from any folder (a disc) without the
# compiler's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

if(SHELL_MINGW_ARCH STREQUAL "x86_64")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/run-under-wine"
                                    "${CMAKE_BINARY_DIR}/wine-prefix")
endif()
