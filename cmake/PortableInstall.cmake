# Runs at install time, after the shell, its engine module, the launcher and the content are in the
# folder: puts the Qt and Qt WebEngine run time below AutoPlay/Runtime, with RUNPATHs relative to
# $ORIGIN and qt.conf files, so that the folder starts from wherever it lies. Libraries are found
# by reading the binaries' dependencies (file(GET_RUNTIME_DEPENDENCIES)); what no binary links
# (plugins, the engine's helper process and resources, translations) is named here.
include(${CMAKE_CURRENT_LIST_DIR}/PortableDesktop.cmake)

set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(runtime "${folder}/${SHELL_RUNTIME_DIR}")
message(STATUS "Portable run time: ${runtime}")
file(REMOVE_RECURSE "${runtime}")
file(REMOVE_RECURSE "${folder}/share/applications")  # a menu entry holds an absolute path

# Copies a file's content (never a symlink: FAT file systems cannot hold them) to a new name.
function(shell_copy source destination)
  file(REAL_PATH "${source}" real)
  get_filename_component(folder "${destination}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${real}" "${destination}" ONLY_IF_DIFFERENT)
endfunction()

function(shell_set_runpath file runpath)
  execute_process(COMMAND "${SHELL_PATCHELF}" --set-rpath "${runpath}" "${file}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "patchelf could not set the RUNPATH of ${file}")
  endif()
endfunction()

# A FAT stick, as desktops mount it (showexec), keeps the execute bit of .exe, .com and .bat names
# only: the shell and the engine's helper carry such names in this folder, and autorun.sh, which
# the desktop's auto-run offer runs through /bin/sh whatever its mode, starts the shell. No
# "autorun" stays at the top: the offer would take it first and find it not executable. The name
# is not autorun.exe, which would make the desktop see Windows software on the medium.
file(RENAME "${folder}/autorun" "${folder}/${SHELL_PORTABLE_EXECUTABLE}")

# The xcb platform plugin with its GL integrations; the Wayland one with its EGL integration,
# window decorations and xdg-shell, for sessions without XWayland; the image formats the engine
# hands to Qt, and the input contexts that give dead keys and compose sequences.
set(plugins platforms/libqxcb.so xcbglintegrations/libqxcb-glx-integration.so
            xcbglintegrations/libqxcb-egl-integration.so
            platforms/libqwayland-generic.so platforms/libqwayland-egl.so
            wayland-graphics-integration-client/libqt-plugin-wayland-egl.so
            wayland-decoration-client/libbradient.so wayland-shell-integration/libxdg-shell.so
            platforminputcontexts/libcomposeplatforminputcontextplugin.so
            platforminputcontexts/libibusplatforminputcontextplugin.so)
file(GLOB image_plugins RELATIVE "${SHELL_QT_PLUGINS}" "${SHELL_QT_PLUGINS}/imageformats/*.so")
list(APPEND plugins ${image_plugins})
set(plugin_files)
foreach(plugin IN LISTS plugins)
  shell_copy("${SHELL_QT_PLUGINS}/${plugin}" "${runtime}/plugins/${plugin}")
  list(APPEND plugin_files "${runtime}/plugins/${plugin}")
endforeach()

# Qt's GTK 3 platform theme (the desktop's colours and its own file dialogs), in a plugin folder
# that Qt does not search by itself: it needs the desktop's GTK 3, which the folder does not bring,
# and the shell shows Qt the folder only where that GTK loads (app/DesktopTheme.h). So its
# libraries are not looked for either.
set(theme_plugin "${runtime}/plugins-desktop/platformthemes/libqgtk3.so")
shell_copy("${SHELL_QT_PLUGINS}/platformthemes/libqgtk3.so" "${theme_plugin}")

# The engine's helper process and its resources; the developer tools' resources stay out (the
# shell never opens them, and they are the largest of the files).
set(helper "${runtime}/libexec/QtWebEngineProcess.exe")  # the shell names it to Qt WebEngine
shell_copy("${SHELL_QT_LIBEXECS}/QtWebEngineProcess" "${helper}")
file(CHMOD "${helper}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
           WORLD_READ WORLD_EXECUTE)
# Chromium's helper processes look for a "locales" folder beside their program and make it when
# it is missing: on a writable medium (a USB stick) each run would write into the folder. An empty
# one is shipped, so that the helpers find it there and write nothing; their locale files come from
# AutoPlay/CEF1Libs/locales, as before.
file(MAKE_DIRECTORY "${runtime}/libexec/locales")
file(GLOB resources "${SHELL_QT_DATA}/resources/*")
list(FILTER resources EXCLUDE REGEX "devtools")
foreach(resource IN LISTS resources)
  get_filename_component(name "${resource}" NAME)
  shell_copy("${resource}" "${runtime}/resources/${name}")
endforeach()

# Qt's own translations of its dialogs and of the engine's texts.
file(GLOB translations "${SHELL_QT_TRANSLATIONS}/qtbase_*.qm"
     "${SHELL_QT_TRANSLATIONS}/qtwebengine_*.qm")
foreach(translation IN LISTS translations)
  get_filename_component(name "${translation}" NAME)
  shell_copy("${translation}" "${runtime}/translations/${name}")
endforeach()

# Every library those binaries load, except what the desktop provides.
set(executables "${folder}/${SHELL_PORTABLE_EXECUTABLE}" "${helper}")
foreach(program "${folder}/Programs/Demo.exe" "${folder}/AutoPlay/Programs/TeskLauncher.exe")
  if(EXISTS "${program}")
    list(APPEND executables "${program}")
  endif()
endforeach()
file(GET_RUNTIME_DEPENDENCIES
     EXECUTABLES ${executables}
     MODULES "${folder}/AutoPlay/CEF1Libs/libcef.so" ${plugin_files}
     PRE_EXCLUDE_REGEXES ${SHELL_DESKTOP_LIBRARIES}
     RESOLVED_DEPENDENCIES_VAR libraries
     UNRESOLVED_DEPENDENCIES_VAR unresolved
     CONFLICTING_DEPENDENCIES_PREFIX conflicting)
if(unresolved)
  message(FATAL_ERROR "Libraries not found: ${unresolved}")
endif()
if(conflicting_FILENAMES)
  message(FATAL_ERROR "Libraries found in more than one place: ${conflicting_FILENAMES}")
endif()
list(LENGTH libraries count)
message(STATUS "Portable run time: ${count} libraries")
foreach(library IN LISTS libraries)
  # The file takes the name the binaries ask for (the soname), so no symlink is needed.
  get_filename_component(name "${library}" NAME)
  shell_copy("${library}" "${runtime}/lib/${name}")
  shell_set_runpath("${runtime}/lib/${name}" "$ORIGIN")
endforeach()
foreach(plugin IN LISTS plugin_files theme_plugin)
  shell_set_runpath("${plugin}" "$ORIGIN/../../lib")
endforeach()
shell_set_runpath("${helper}" "$ORIGIN/../lib")

# Debian 12's libevent and libexpat ask for arc4random and arc4random_buf, which glibc has from
# 2.36 on; nothing else in the folder needs more than 2.35. So the folder holds its own two
# (runtime/arc4random), each file that asks for them lists that library among its needed ones,
# and its need of GLIBC_2.36 becomes weak: an older glibc's loader then takes the file, and the
# symbols bind to glibc's where it has them (it comes first in the lookup scope), else to the
# folder's. Any other symbol of that version stops the install (cmake/weaken-version-need).
set(arc4random "${runtime}/lib/libshell-arc4random.so")
shell_copy("${SHELL_ARC4RANDOM}" "${arc4random}")
file(GLOB bundled "${runtime}/lib/*")
set(weaken "${SHELL_PYTHON}" "${SHELL_SOURCE_DIR}/cmake/weaken-version-need" --version GLIBC_2.36
           --provider "${arc4random}")
execute_process(COMMAND ${weaken} --list ${bundled} ${plugin_files} "${theme_plugin}" ${executables}
                        "${folder}/AutoPlay/CEF1Libs/libcef.so"
                OUTPUT_VARIABLE asking OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake/weaken-version-need failed (above): a file of the folder that it "
                      "cannot read, or one that asks for more of GLIBC_2.36 than arc4random")
endif()
string(REPLACE "\n" ";" asking "${asking}")
foreach(file IN LISTS asking)
  execute_process(COMMAND "${SHELL_PATCHELF}" --add-needed libshell-arc4random.so "${file}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "patchelf could not add libshell-arc4random.so to ${file}")
  endif()
endforeach()
if(asking)
  execute_process(COMMAND ${weaken} ${asking} OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "The GLIBC_2.36 needs of ${asking} could not be made weak (above)")
  endif()
  list(TRANSFORM asking REPLACE "^.*/" "")
  message(STATUS "Portable run time: arc4random of the folder's own for ${asking}")
endif()

# Qt reads qt.conf beside each program: the shell's, the engine helper's and the sample program's.
function(shell_write_qt_conf file prefix)
  file(WRITE "${file}" "[Paths]\nPrefix = ${prefix}\nLibraries = lib\nLibraryExecutables = libexec\n"
                       "Plugins = plugins\nData = .\nTranslations = translations\n")
endfunction()
shell_write_qt_conf("${folder}/qt.conf" "${SHELL_RUNTIME_DIR}")
shell_write_qt_conf("${runtime}/libexec/qt.conf" "..")
if(EXISTS "${folder}/Programs/Demo.exe")
  shell_write_qt_conf("${folder}/Programs/qt.conf" "../${SHELL_RUNTIME_DIR}")
endif()

# The start script, with the oldest glibc and libstdc++ that the folder's files ask for.
execute_process(COMMAND "${SHELL_PYTHON}" "${SHELL_SOURCE_DIR}/scripts/portable-floors" --shell
                        "${folder}"
                OUTPUT_VARIABLE floors RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "scripts/portable-floors could not read the folder's needs")
endif()
string(REGEX MATCH "GLIBC=([0-9.]+)" _ "${floors}")
set(SHELL_FLOOR_GLIBC "${CMAKE_MATCH_1}")
string(REGEX MATCH "GLIBCXX=([0-9.]+)" _ "${floors}")
set(SHELL_FLOOR_GLIBCXX "${CMAKE_MATCH_1}")
configure_file("${SHELL_SOURCE_DIR}/cmake/autorun.sh.in" "${folder}/autorun.sh" @ONLY)
file(CHMOD "${folder}/autorun.sh" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
           GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
