# The header-only libraries: Boost (Multiprecision) and nlohmann/json, as the
# targets Boost::headers and nlohmann_json::nlohmann_json. The game itself
# takes Boost alone; nlohmann/json serves zintar-sim and the tests, so it is
# asked for only in a build with those (ZINTAR_WITH_TOOLS).
#
# A native build finds them as installed packages. A cross build takes the
# same headers from the build machine, but must not put the machine's
# /usr/include on its include path, whose C library headers would shadow
# the target's own: each library's top folder is linked into a folder of the
# build tree that holds nothing else, and the target names that folder.

# Boost 1.81 or later: the cpp_bin_float of 1.74 rounds some subtractions
# wrongly (an operand just under half a unit in the last place, 65 bits
# below the other, rounds to even instead of to nearest).
if(NOT CMAKE_CROSSCOMPILING)
  find_package(Boost 1.81 REQUIRED)
  if(ZINTAR_WITH_TOOLS)
    find_package(nlohmann_json 3 REQUIRED)
  endif()
  return()
endif()

set(ZINTAR_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${ZINTAR_HOST_HEADERS})

# target: the imported target to make; probe: a header of the library, its
# first path element being the library's top folder.
function(zintar_host_header_library target probe)
  string(MAKE_C_IDENTIFIER "ZINTAR_HOST_${target}" var)
  find_path(${var} ${probe} PATHS /usr/include /usr/local/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "${probe} not found on the build machine (needed by ${target})")
  endif()
  string(REGEX REPLACE "/.*" "" top ${probe})
  file(CREATE_LINK ${${var}}/${top} ${ZINTAR_HOST_HEADERS}/${top} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ZINTAR_HOST_HEADERS})
endfunction()

zintar_host_header_library(Boost::headers boost/multiprecision/cpp_bin_float.hpp)
if(ZINTAR_WITH_TOOLS)
  zintar_host_header_library(nlohmann_json::nlohmann_json nlohmann/json.hpp)
endif()
