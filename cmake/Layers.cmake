# Every layer of the shell is one target, and its include root holds that layer's own headers
# only: code reaches another layer's headers through a target it links, never through a shared
# root, so an include that the layering forbids fails to build. The roots are folders of symbolic
# links into src/, made in the build tree when CMake configures.
#
#   shell_layer_headers(<target> <PUBLIC|INTERFACE|PRIVATE> <entry>...)
#
# Each entry is a folder below src/ ("links"), whose headers at its top all belong to the layer
# (subfolders are other layers), or a single header ("engine/CefModuleApi.h").
function(shell_layer_headers target visibility)
  set(root "${PROJECT_BINARY_DIR}/layers/${target}")
  file(REMOVE_RECURSE "${root}")
  foreach(entry IN LISTS ARGN)
    if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/src/${entry}")
      file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}/src"
           "${PROJECT_SOURCE_DIR}/src/${entry}/*.h")
    else()
      set(headers "${entry}")
    endif()
    foreach(header IN LISTS headers)
      get_filename_component(folder "${root}/${header}" DIRECTORY)
      file(MAKE_DIRECTORY "${folder}")
      file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${header}" "${root}/${header}" SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} ${visibility} "${root}")
endfunction()

# Every layer's target first checks the includes of its sources against the rules of
# LayerIncludeRules.cmake, so that a header the layer must not use fails the build with a message
# that names the file, the header and the layers that may include it. Called once, after every
# layer's target exists. The layers' folders are below the project's src/.
include("${CMAKE_CURRENT_LIST_DIR}/LayerIncludeRules.cmake")
set(SHELL_LAYER_CHECK_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/CheckLayerIncludes.cmake")
set(SHELL_LAYER_RULES_FILE "${CMAKE_CURRENT_LIST_DIR}/LayerIncludeRules.cmake")
function(shell_check_layer_includes)
  set(script "${SHELL_LAYER_CHECK_SCRIPT}")
  set(rules "${SHELL_LAYER_RULES_FILE}")
  foreach(row IN LISTS SHELL_LAYER_RULES)
    separate_arguments(fields UNIX_COMMAND "${row}")
    list(GET fields 0 folder)
    list(GET fields 1 target)
    if(NOT TARGET ${target})
      continue()  # a layer this build leaves out
    endif()
    list(TRANSFORM SHELL_LAYER_SOURCE_PATTERNS PREPEND "${PROJECT_SOURCE_DIR}/src/${folder}/"
         OUTPUT_VARIABLE patterns)
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    set(stamp "${PROJECT_BINARY_DIR}/layer-includes/${target}.checked")
    add_custom_command(
      OUTPUT "${stamp}"
      COMMAND "${CMAKE_COMMAND}" "-DLAYER=${folder}" "-DSOURCE_ROOT=${PROJECT_SOURCE_DIR}/src"
              "-DSTAMP=${stamp}" -P "${script}"
      DEPENDS ${sources} "${script}" "${rules}"
      COMMENT "Checking the includes of src/${folder}"
      VERBATIM)
    add_custom_target(${target}_includes DEPENDS "${stamp}")
    add_dependencies(${target} ${target}_includes)
  endforeach()
endfunction()
