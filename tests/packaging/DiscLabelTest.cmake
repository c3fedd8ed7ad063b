# The one rule for a disc's volume label, which the package's image and an author's make-disc both
# take from make-image: 1 to 32 of A-Z, 0-9 and _; any other label stops make-image with exit code
# 2 and a message naming it, before an image is written.
#   cmake -DMAKE_IMAGE=<make-image> -DWORK=<empty folder> -P DiscLabelTest.cmake

file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/folder/Content/index.html" "<title>t</title>")
string(REPEAT "A" 32 longest)
string(REPEAT "A" 33 too_long)
set(good "AUTORUN" "MY_DISC_2" "${longest}")
set(bad "my disc" "MY DISC" "My_Disc" "${too_long}" "ДИСК" "A-B" "A.B")
foreach(label IN LISTS good bad)
  list(FIND good "${label}" expected_good)
  execute_process(COMMAND ${MAKE_IMAGE} --check-label "${label}"
                  RESULT_VARIABLE code ERROR_VARIABLE errors)
  execute_process(COMMAND ${MAKE_IMAGE} --plain "${WORK}/folder" "${WORK}/disc.iso" "${label}"
                  RESULT_VARIABLE write_code ERROR_VARIABLE write_errors OUTPUT_QUIET)
  if(expected_good GREATER -1)
    if(NOT code EQUAL 0 OR NOT write_code EQUAL 0 OR NOT EXISTS "${WORK}/disc.iso")
      message(FATAL_ERROR "\"${label}\" is refused: ${errors}${write_errors}")
    endif()
  else()
    if(NOT code EQUAL 2 OR NOT write_code EQUAL 2)
      message(FATAL_ERROR "\"${label}\" passes (exit codes ${code}, ${write_code})")
    endif()
    if(EXISTS "${WORK}/disc.iso")
      message(FATAL_ERROR "\"${label}\" is refused, but an image was written")
    endif()
    if(NOT errors MATCHES "the label \"${label}\" is not an ISO 9660 volume label")
      message(FATAL_ERROR "\"${label}\": the message does not name it: ${errors}")
    endif()
  endif()
  file(REMOVE "${WORK}/disc.iso")
endforeach()
