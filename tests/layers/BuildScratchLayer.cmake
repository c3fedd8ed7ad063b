# Builds a scratch project whose one layer holds one source with one include, through the
# project's own layer check (cmake/Layers.cmake), and checks the outcome: with EXPECT "fails" the
# build must fail and name the file and the include; with EXPECT "builds" it must succeed.
#
#   cmake -DFOLDER=<layer folder below src/> -DINCLUDE=<"..." or <...>> -DEXPECT=<fails|builds>
#         -DPROJECT_ROOT=<the repository> -DWORK=<scratch folder> -P BuildScratchLayer.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/src/${FOLDER}")
file(WRITE "${WORK}/src/${FOLDER}/Scratch.cpp" "#include <string>\n#include ${INCLUDE}\n")

# The layer's target: a custom one, so that the scratch project needs no compiler, only the check.
include("${PROJECT_ROOT}/cmake/LayerIncludeRules.cmake")
set(target "")
foreach(row IN LISTS SHELL_LAYER_RULES)
  separate_arguments(fields UNIX_COMMAND "${row}")
  list(GET fields 0 folder)
  if(folder STREQUAL FOLDER)
    list(GET fields 1 target)
  endif()
endforeach()
if(NOT target)
  message(FATAL_ERROR "src/${FOLDER} is no layer of cmake/LayerIncludeRules.cmake")
endif()
file(WRITE "${WORK}/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(scratch_layer NONE)
include(\"${PROJECT_ROOT}/cmake/Layers.cmake\")
add_custom_target(${target} ALL)
shell_check_layer_includes()
")

execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK}" -B "${WORK}/build"
                RESULT_VARIABLE configured OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the scratch project does not configure:\n${output}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}/build"
                RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE output)

set(shown "src/${FOLDER}/Scratch.cpp: ${INCLUDE}")
if(EXPECT STREQUAL "fails")
  if(built EQUAL 0)
    message(FATAL_ERROR "src/${FOLDER} built with #include ${INCLUDE}, which its layer must not use")
  endif()
  string(FIND "${output}" "${shown}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the build failed without naming \"${shown}\":\n${output}")
  endif()
elseif(EXPECT STREQUAL "builds")
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "src/${FOLDER} did not build with #include ${INCLUDE}:\n${output}")
  endif()
else()
  message(FATAL_ERROR "EXPECT is \"fails\" or \"builds\", not \"${EXPECT}\"")
endif()
file(REMOVE_RECURSE "${WORK}")
