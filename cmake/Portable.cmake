# The portable distribution folder: the same layout as the system-Qt folder, with the Qt and Qt
# WebEngine run time it needs below AutoPlay/Runtime, so that it starts on a desktop without Qt.
# The desktop keeps what every desktop has (see PortableDesktop.cmake and the README).
#
# Configure with -DSHELL_PORTABLE=ON and install with --strip; scripts/package does both and then
# builds the disc image (target disc_image, tools/kit/make-image).

set(SHELL_DISC_LABEL "AUTORUN" CACHE STRING "Volume label of the disc image (ISO 9660: up to 32 of A-Z, 0-9 and _)")
# The label's rule is make-image's, as for an author's disc: a label it refuses stops the
# configuration.
execute_process(COMMAND "${PROJECT_SOURCE_DIR}/tools/kit/make-image" --check-label "${SHELL_DISC_LABEL}"
                RESULT_VARIABLE _shell_label_refused ERROR_VARIABLE _shell_label_error)
if(_shell_label_refused)
  string(STRIP "${_shell_label_error}" _shell_label_error)
  message(FATAL_ERROR "SHELL_DISC_LABEL: ${_shell_label_error}")
endif()

# Relative paths inside the folder, and the shell's name in it (see PortableInstall.cmake).
set(SHELL_RUNTIME_DIR "AutoPlay/Runtime")
set(SHELL_PORTABLE_EXECUTABLE "autorun.linux.exe")

# Our own binaries find the run time through RUNPATH relative to their own place.
set_target_properties(autorun PROPERTIES INSTALL_RPATH "$ORIGIN/${SHELL_RUNTIME_DIR}/lib")
set_target_properties(shell_engine_module PROPERTIES INSTALL_RPATH "$ORIGIN/../Runtime/lib")
set_target_properties(demo_program PROPERTIES INSTALL_RPATH "$ORIGIN/../${SHELL_RUNTIME_DIR}/lib")

find_program(SHELL_PATCHELF patchelf REQUIRED)
find_program(SHELL_XORRISO xorriso REQUIRED)
find_program(SHELL_PYTHON python3 REQUIRED)

# Everything the install step needs to know, handed to the script that runs at install time.
set(_shell_portable_config "${CMAKE_CURRENT_BINARY_DIR}/PortableConfig.cmake")
file(CONFIGURE OUTPUT "${_shell_portable_config}" CONTENT [[
set(SHELL_RUNTIME_DIR "@SHELL_RUNTIME_DIR@")
set(SHELL_PORTABLE_EXECUTABLE "@SHELL_PORTABLE_EXECUTABLE@")
set(SHELL_SOURCE_DIR "@PROJECT_SOURCE_DIR@")
set(SHELL_PYTHON "@SHELL_PYTHON@")
set(SHELL_PATCHELF "@SHELL_PATCHELF@")
set(SHELL_QT_PLUGINS "@QT6_INSTALL_PREFIX@/@QT6_INSTALL_PLUGINS@")
set(SHELL_QT_LIBEXECS "@QT6_INSTALL_PREFIX@/@QT6_INSTALL_LIBEXECS@")
set(SHELL_QT_DATA "@QT6_INSTALL_PREFIX@/@QT6_INSTALL_DATA@")
set(SHELL_QT_TRANSLATIONS "@QT6_INSTALL_PREFIX@/@QT6_INSTALL_TRANSLATIONS@")
]] @ONLY)

# The folder's own arc4random for systems whose glibc is older than 2.36 (runtime/arc4random).
add_subdirectory(runtime/arc4random)

install(CODE "include(\"${_shell_portable_config}\")")
install(CODE "set(SHELL_ARC4RANDOM \"$<TARGET_FILE:shell_arc4random>\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/PortableInstall.cmake)
# The first step that autorun.sh starts (src/start), beside the engine's helper; after the run
# time, which the script above lays out afresh. It needs nothing of the run time.
install(TARGETS autorun_start DESTINATION "${SHELL_RUNTIME_DIR}/libexec")

# The image stores the run time zisofs-compressed (tools/kit/make-image): Linux's ISO 9660 driver
# inflates it as it reads, and a start from a CD reads half the bytes. OFF stores it plain.
option(SHELL_DISC_ZISOFS "Store the run time zisofs-compressed on the disc image" ON)
set(_shell_disc_filters)
if(NOT SHELL_DISC_ZISOFS)
  set(_shell_disc_filters --plain)
endif()

# The disc image of the installed folder, written by the same script as an author's make-disc.
add_custom_target(disc_image
  COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_SOURCE_DIR}/out"
  COMMAND "${PROJECT_SOURCE_DIR}/tools/kit/make-image" ${_shell_disc_filters}
          "${CMAKE_INSTALL_PREFIX}" "${PROJECT_SOURCE_DIR}/out/autorun-disc.iso" "${SHELL_DISC_LABEL}"
  COMMENT "Writing out/autorun-disc.iso (volume ${SHELL_DISC_LABEL})"
  VERBATIM)

# What of the installed folder is the project's sample rather than the shell: each sample names
# its place where it is installed (content/, launcher/); the Programs/qt.conf that
# PortableInstall.cmake writes for the demo program goes with it. The author's kit leaves these out.
set_property(GLOBAL APPEND PROPERTY SHELL_SAMPLE_FILES Programs/qt.conf)
get_property(_shell_sample_files GLOBAL PROPERTY SHELL_SAMPLE_FILES)
list(JOIN _shell_sample_files "\n" _shell_sample_lines)
file(WRITE "${CMAKE_BINARY_DIR}/sample-files.txt" "${_shell_sample_lines}\n")
