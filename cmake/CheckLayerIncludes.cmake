# Checks the includes of one layer's sources against LayerIncludeRules.cmake. The build runs it
# before the layer's target builds; it fails the build and names every forbidden include.
#
#   cmake -DLAYER=<folder below src/> -DSTAMP=<file touched when all is well>
#         -P CheckLayerIncludes.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/LayerIncludeRules.cmake")
get_filename_component(source_root "${CMAKE_CURRENT_LIST_DIR}/../src" ABSOLUTE)

# Each row's folder, and the kinds it may include.
set(folders "")
foreach(row IN LISTS SHELL_LAYER_RULES)
  separate_arguments(fields UNIX_COMMAND "${row}")
  list(POP_FRONT fields folder target)
  set(allowed_in_${folder} ${fields})
  list(APPEND folders ${folder})
endforeach()
if(NOT LAYER IN_LIST folders)
  message(FATAL_ERROR "src/${LAYER} has no row in cmake/LayerIncludeRules.cmake")
endif()

# The sentence after a forbidden include: the folders whose layers may include its kind.
function(where_allowed kind out)
  set(found "")
  foreach(folder IN LISTS folders)
    if(kind IN_LIST allowed_in_${folder})
      list(APPEND found "src/${folder}")
    endif()
  endforeach()
  list(JOIN found ", " found)
  if(found)
    set(${out} "only ${found} may include it" PARENT_SCOPE)
  else()
    set(${out} "no layer may include it" PARENT_SCOPE)
  endif()
endfunction()

set(forbidden ${SHELL_HEADER_KINDS})
if(allowed_in_${LAYER})
  list(REMOVE_ITEM forbidden ${allowed_in_${LAYER}})
endif()
list(TRANSFORM SHELL_LAYER_SOURCE_PATTERNS PREPEND "${source_root}/${LAYER}/"
     OUTPUT_VARIABLE patterns)
file(GLOB sources ${patterns})

set(findings "")
set(include_line "^[ \t]*#[ \t]*include[ \t]*([<\"]([^>\"]*)[>\"])")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH shown "${source_root}/.." "${source}")
  file(STRINGS "${source}" lines REGEX "${include_line}")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "${include_line}" line "${line}")
    set(written "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")
    foreach(kind IN LISTS forbidden)
      if(header MATCHES "${SHELL_HEADER_KIND_${kind}}")
        where_allowed(${kind} where)
        string(APPEND findings
               "\n  ${shown}: ${written} is ${SHELL_HEADER_KIND_${kind}_TEXT}; ${where}")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()

if(findings)
  file(REMOVE "${STAMP}")
  message(FATAL_ERROR "src/${LAYER} includes headers that its layer must not use:${findings}\n"
                      "(the rules are in cmake/LayerIncludeRules.cmake)")
endif()
get_filename_component(stamp_folder "${STAMP}" DIRECTORY)
file(MAKE_DIRECTORY "${stamp_folder}")
file(TOUCH "${STAMP}")
