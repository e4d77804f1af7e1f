# A Windows build made on Linux runs its programs under wine: at build time
# (GoogleTest's test discovery) and under CTest. Every executable target
# created after this gets the wrapper below as its CROSSCOMPILING_EMULATOR.
find_program(ZINTAR_WINE NAMES wine wine64 wine-stable)
find_program(ZINTAR_WINESERVER NAMES wineserver wineserver-stable
             PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine)
if(NOT ZINTAR_WINE OR NOT ZINTAR_WINESERVER)
  message(STATUS "wine not found: the Windows programs of this build cannot run here")
  return()
endif()

set(ZINTAR_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                WORLD_EXECUTE
               @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
