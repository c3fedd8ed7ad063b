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
