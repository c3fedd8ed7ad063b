# The disc image's order from the read hints: a small folder whose list names its files out of
# their name order, made into an image by xorriso with the weights that DiscSortWeights.cmake
# writes, must hold the listed files first, in the order the list first names them.
#   cmake -DXORRISO=<xorriso> -DWORK=<empty folder> -P DiscSortWeightsTest.cmake
set(folder "${WORK}/folder")
file(REMOVE_RECURSE "${WORK}")
foreach(name IN ITEMS "a/first.so" "a/second.so" "b/with space.so" "c/unlisted.so" "top")
  file(WRITE "${folder}/${name}" "${name}\n")
  # More than a block each, so that every file has a place of its own on the image.
  file(APPEND "${folder}/${name}" "${WORK}${WORK}${WORK}${WORK}${WORK}${WORK}${WORK}${WORK}")
endforeach()
file(WRITE "${folder}/AutoPlay/Runtime/read-hints.txt" [=[
# recorded
0 4096 b/with space.so
0 4096 top
4096 4096 b/with space.so
0 4096 a/second.so
not a range
]=])

execute_process(COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DHINTS=AutoPlay/Runtime/read-hints.txt
                        -DOUT=${WORK}/weights.xorriso
                        -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/DiscSortWeights.cmake
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "DiscSortWeights.cmake failed")
endif()
execute_process(COMMAND ${XORRISO} -abort_on FAILURE -report_about FAILURE -outdev ${WORK}/test.iso
                        -rockridge on -map ${folder} / -options_from_file ${WORK}/weights.xorriso
                RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed)
  message(FATAL_ERROR "xorriso could not write the image: ${errors}")
endif()
execute_process(COMMAND ${XORRISO} -indev ${WORK}/test.iso -find / -type f -exec report_lba --
                OUTPUT_VARIABLE report ERROR_QUIET)

# "File data lba: 0 , <lba> , <blocks> , <bytes> , '<path>'" lines, in the image's order.
string(REGEX MATCHALL "File data lba:[^\n]*" lines "${report}")
set(placed)
foreach(line IN LISTS lines)
  if(line MATCHES ",[ ]*([0-9]+)[ ]*,[^']*'([^']+)'")
    math(EXPR key "${CMAKE_MATCH_1} + 1000000000")  # the same width for every block number
    list(APPEND placed "${key} ${CMAKE_MATCH_2}")
  endif()
endforeach()
list(SORT placed)
list(TRANSFORM placed REPLACE "^[0-9]+ " "")
list(SUBLIST placed 0 3 first)
set(expected "/b/with space.so;/top;/a/second.so")
if(NOT first STREQUAL expected)
  message(FATAL_ERROR "the image begins with ${first}, expected ${expected} (all: ${placed})")
endif()
