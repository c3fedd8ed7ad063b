# The author's kit: the portable folder without the project's sample, with the author's tools in
# AutoPlay/Tools (make-disc, make-image, start-shell, autorun-check and a README). An author who
# never builds the project makes a disc with it; the tools take the shell's files from the kit.
#   cmake -DFOLDER=out/portable -DKIT=out/kit -DBUILD=build-portable -DCHECKER=.../autorun-check
#         -DTOOLS=tools/kit -P cmake/PortableKit.cmake
# The checker comes in with the libraries it needs that neither the run time nor the desktop has
# (gumbo), and a RUNPATH that finds the rest (QtCore) in the run time.
foreach(variable FOLDER KIT BUILD CHECKER TOOLS)
  if(NOT ${variable})
    message(FATAL_ERROR "PortableKit.cmake needs -D${variable}=...")
  endif()
endforeach()
include("${BUILD}/PortableConfig.cmake")  # SHELL_RUNTIME_DIR, SHELL_PATCHELF
include(${CMAKE_CURRENT_LIST_DIR}/PortableDesktop.cmake)

file(REMOVE_RECURSE "${KIT}")
get_filename_component(parent "${KIT}" DIRECTORY)
file(MAKE_DIRECTORY "${parent}")
execute_process(COMMAND cp -a "${FOLDER}" "${KIT}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not copy ${FOLDER} to ${KIT}")
endif()

# The project's sample (its list is written by the configuration, sample-files.txt), and the
# folders that it leaves empty.
file(STRINGS "${BUILD}/sample-files.txt" sample)
foreach(path IN LISTS sample)
  file(REMOVE_RECURSE "${KIT}/${path}")
  get_filename_component(folder "${KIT}/${path}" DIRECTORY)
  while(NOT folder STREQUAL KIT)
    file(GLOB left "${folder}/*" "${folder}/.*")
    if(left OR NOT IS_DIRECTORY "${folder}")
      break()
    endif()
    file(REMOVE_RECURSE "${folder}")  # empty
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()

set(tools "${KIT}/AutoPlay/Tools")
file(MAKE_DIRECTORY "${tools}")
file(COPY "${TOOLS}/make-disc" "${TOOLS}/make-image" "${TOOLS}/start-shell" "${TOOLS}/kit-files.sh"
          "${TOOLS}/README.txt" DESTINATION "${tools}" USE_SOURCE_PERMISSIONS)
file(COPY "${CHECKER}" DESTINATION "${tools}" USE_SOURCE_PERMISSIONS)

set(runtime_lib "${KIT}/${SHELL_RUNTIME_DIR}/lib")
file(GET_RUNTIME_DEPENDENCIES
     EXECUTABLES "${tools}/autorun-check"
     PRE_EXCLUDE_REGEXES ${SHELL_DESKTOP_LIBRARIES}
     RESOLVED_DEPENDENCIES_VAR libraries
     UNRESOLVED_DEPENDENCIES_VAR unresolved)
if(unresolved)
  message(FATAL_ERROR "autorun-check: libraries not found: ${unresolved}")
endif()
foreach(library IN LISTS libraries)
  get_filename_component(name "${library}" NAME)
  if(NOT EXISTS "${runtime_lib}/${name}")
    file(REAL_PATH "${library}" real)
    file(MAKE_DIRECTORY "${tools}/lib")
    file(COPY_FILE "${real}" "${tools}/lib/${name}")
    execute_process(COMMAND "${SHELL_PATCHELF}" --set-rpath "$ORIGIN" "${tools}/lib/${name}")
  endif()
endforeach()
file(RELATIVE_PATH to_runtime "${tools}" "${runtime_lib}")
execute_process(COMMAND "${SHELL_PATCHELF}" --set-rpath "$ORIGIN/lib:$ORIGIN/${to_runtime}"
                        "${tools}/autorun-check" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "patchelf could not set the RUNPATH of ${tools}/autorun-check")
endif()
