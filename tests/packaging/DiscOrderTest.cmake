# The disc image's order from the read hints: a small folder whose list names its files out of
# their name order, made into an image by tools/kit/make-image, must hold the listed files first,
# in the order the list first names them.
#   cmake -DXORRISO=<xorriso> -DMAKE_IMAGE=<make-image> -DWORK=<empty folder> -P DiscOrderTest.cmake
set(folder "${WORK}/folder")
file(REMOVE_RECURSE "${WORK}")
foreach(name IN ITEMS "a/first.so" "a/second.so" "b/with space [1].so" "c/unlisted.so" "top")
  file(WRITE "${folder}/${name}" "${name}\n")
  # More than a block each, so that every file has a place of its own on the image.
  file(APPEND "${folder}/${name}" "${WORK}${WORK}${WORK}${WORK}${WORK}${WORK}${WORK}${WORK}")
endforeach()
file(WRITE "${folder}/AutoPlay/Runtime/read-hints.txt" [=[
# recorded
0 4096 b/with space [1].so
0 4096 top
4096 4096 b/with space [1].so
0 4096 gone.so
0 4096 a/second.so
not a range
]=])

execute_process(COMMAND ${MAKE_IMAGE} ${folder} ${WORK}/test.iso TEST
                RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed)
  message(FATAL_ERROR "make-image could not write the image: ${errors}")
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
set(expected "/b/with space [1].so;/top;/a/second.so")
if(NOT first STREQUAL expected)
  message(FATAL_ERROR "the image begins with ${first}, expected ${expected} (all: ${placed})")
endif()
