# Builds for WebAssembly with emscripten (Debian's package emscripten),
# configured through emcmake:
#
#   emcmake cmake -S . -B build-web-core -G Ninja -DZINTAR_WITH_QT=OFF
#
# The game's code reports a bad script, a bad settings value and the like
# by throwing; emscripten builds without C++ exceptions unless told, and a
# throw then aborts the program. So everything is compiled and linked with
# them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# emcc runs parts of itself under node at link time (its JavaScript
# optimizer, which needs the module acorn). Debian's node finds Debian's
# JavaScript modules in /usr/share/nodejs by itself; another node on the
# machine (NodeSource's, say) does not, and the link fails with "Cannot find
# module 'acorn'". Every link is run with that folder on NODE_PATH.
if(EXISTS /usr/share/nodejs/acorn)
  set(zintar_node_path /usr/share/nodejs)
  if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
    string(APPEND zintar_node_path ":$ENV{NODE_PATH}")
  endif()
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${zintar_node_path})
endif()

# A build without Qt (the game's core, its tests and zintar-sim) is run
# under node, as a Windows core build is run under wine: its programs read
# and write the machine's own files (NODERAWFS: a script named on the
# command line, the temporary folders of the tests), take memory as they
# need it, and end with their own exit code after flushing their output.
if(ZINTAR_WITH_QT)
  return()
endif()
add_link_options(-sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

# The node that runs them: the one emscripten itself runs (emcmake names it
# as the emulator), else the first on PATH. Node 18 and later predefine
# fetch(), and a program of this emscripten then tries to fetch its .wasm
# file as a URL instead of reading it: such a node is told to leave fetch
# undefined.
if(NOT ZINTAR_NODE AND CMAKE_CROSSCOMPILING_EMULATOR)
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 zintar_emulator)
  if(zintar_emulator MATCHES "node[^/]*$" AND EXISTS "${zintar_emulator}")
    set(ZINTAR_NODE ${zintar_emulator} CACHE FILEPATH "The node that runs this build's programs")
  endif()
endif()
find_program(ZINTAR_NODE NAMES node nodejs DOC "The node that runs this build's programs")
if(NOT ZINTAR_NODE)
  message(FATAL_ERROR "node not found: the WebAssembly programs of this build cannot run here")
endif()
execute_process(COMMAND ${ZINTAR_NODE} --version OUTPUT_VARIABLE zintar_node_version OUTPUT_STRIP_TRAILING_WHITESPACE)
set(ZINTAR_NODE_OPTIONS "")
execute_process(COMMAND ${ZINTAR_NODE} --no-experimental-fetch -e "" RESULT_VARIABLE zintar_no_fetch
                OUTPUT_QUIET ERROR_QUIET)
if(zintar_no_fetch EQUAL 0)
  set(ZINTAR_NODE_OPTIONS --no-experimental-fetch)
endif()
message(STATUS "WebAssembly programs run under ${ZINTAR_NODE} ${zintar_node_version} ${ZINTAR_NODE_OPTIONS}")

# Every executable target created after this gets the wrapper as its
# CROSSCOMPILING_EMULATOR: at build time (GoogleTest's test discovery) and
# under CTest. It replaces the plain node that emcmake names.
configure_file(${CMAKE_CURRENT_LIST_DIR}/node-run.sh.in ${CMAKE_BINARY_DIR}/node-run.sh
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                WORLD_EXECUTE
               @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/node-run.sh)
