# The disc image stores the shell's run time zisofs-compressed and the rest plain, and every file
# comes back as it was; --plain stores all of it plain.
#   cmake -DXORRISO=<xorriso> -DMAKE_IMAGE=<make-image> -DWORK=<empty folder> -P DiscCompressionTest.cmake

set(folder "${WORK}/folder")
file(REMOVE_RECURSE "${WORK}")
string(REPEAT "compressible text of the run time\n" 4000 text)
set(runtime_files "AutoPlay/Runtime/lib/libexample.so" "AutoPlay/CEF1Libs/locales/ru.pak")
set(plain_files "Content/index.html" "Programs/Программа.exe" "autorun.sh")
foreach(name IN LISTS runtime_files plain_files)
  file(WRITE "${folder}/${name}" "${name}\n${text}")
endforeach()

# The files that the image holds through a filter, as xorriso lists them.
function(filtered_files image out)
  execute_process(COMMAND ${XORRISO} -indev ${image} -find / -type f -has_filter -exec lsdl --
                  OUTPUT_VARIABLE listing ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "xorriso could not read ${image}")
  endif()
  string(REGEX MATCHALL "'/[^']+'" names "${listing}")
  list(TRANSFORM names REPLACE "^'/(.*)'$" "\\1")
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

foreach(kind compressed plain)
  set(options)
  set(expected ${runtime_files})
  if(kind STREQUAL "plain")
    set(options --plain)
    set(expected)
  endif()
  list(SORT expected)
  set(image "${WORK}/${kind}.iso")
  execute_process(COMMAND ${MAKE_IMAGE} ${options} ${folder} ${image} TEST
                  RESULT_VARIABLE failed ERROR_VARIABLE errors OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "make-image ${options} could not write the image: ${errors}")
  endif()
  filtered_files(${image} filtered)
  if(NOT "${filtered}" STREQUAL "${expected}")
    message(FATAL_ERROR "${kind}: the image filters \"${filtered}\", expected \"${expected}\"")
  endif()
  # Read back, every file is the folder's.
  execute_process(COMMAND ${XORRISO} -osirrox on -indev ${image} -extract / ${WORK}/${kind}
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "xorriso could not extract ${image}")
  endif()
  foreach(name IN LISTS runtime_files plain_files)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${folder}/${name}"
                            "${WORK}/${kind}/${name}" RESULT_VARIABLE different)
    if(different)
      message(FATAL_ERROR "${kind}: ${name} does not come back as it was")
    endif()
  endforeach()
endforeach()

file(SIZE "${WORK}/compressed.iso" compressed_size)
file(SIZE "${WORK}/plain.iso" plain_size)
if(NOT compressed_size LESS plain_size)
  message(FATAL_ERROR "the compressed image (${compressed_size} bytes) is no smaller than the plain one (${plain_size})")
endif()
