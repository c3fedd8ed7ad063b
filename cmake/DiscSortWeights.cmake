# Writes the xorriso commands that place the files of the folder's read hints first on the disc
# image, in the order the list names them first: the list is written in the medium's order, and
# with these weights the disc's order is the list's, so that the shell reads it in one sweep.
# Without a list the file holds only its comment, and the image keeps xorriso's own order.
#   cmake -DFOLDER=<installed folder> -DHINTS=<list, relative to FOLDER> -DOUT=<file> -P DiscSortWeights.cmake
set(_commands "# Sort weights from ${HINTS}: higher weights lie first on the image.\n")
if(EXISTS "${FOLDER}/${HINTS}")
  file(STRINGS "${FOLDER}/${HINTS}" _lines)
  set(_files)
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^[0-9]+ [0-9]+ (.+)$")
      list(APPEND _files "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _files)
  list(LENGTH _files _weight)
  foreach(_file IN LISTS _files)
    # xorriso reads its words between quotes; a name with a quote keeps the default place.
    if(NOT _file MATCHES "['\"]")
      string(APPEND _commands "-find '/${_file}' -exec sort_weight ${_weight} --\n")
    endif()
    math(EXPR _weight "${_weight} - 1")
  endforeach()
endif()
file(WRITE "${OUT}" "${_commands}")
