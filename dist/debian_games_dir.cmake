# Run by CPack on the staged files before the Debian package is made: a
# game's executable goes to /usr/games, as Debian's policy wants; a plain
# `cmake --install` keeps it in bin/.
file(GLOB_RECURSE staged_bins "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/zintar")
foreach(bin IN LISTS staged_bins)
  get_filename_component(bindir "${bin}" DIRECTORY)
  get_filename_component(prefix "${bindir}" DIRECTORY)
  file(MAKE_DIRECTORY "${prefix}/games")
  file(RENAME "${bin}" "${prefix}/games/zintar")
  file(GLOB left "${bindir}/*")
  if(NOT left)
    file(REMOVE_RECURSE "${bindir}")
  endif()
endforeach()
