# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the package
# g++-mingw-w64-x86-64-posix):
#
#   cmake -S . -B build-windows -G Ninja -DZINTAR_WITH_QT=OFF \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The POSIX thread model gives the full C++ standard library (std::thread,
# std::mutex). Programs are linked statically, the C++ runtime and the
# thread library included, so each .exe runs on its own: no mingw DLL has to
# travel with it, and wine finds nothing missing. The Qt game (Qt from
# scripts/build-qt-windows.sh in CMAKE_PREFIX_PATH) links them shared.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZINTAR_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZINTAR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZINTAR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZINTAR_MINGW_TRIPLE}-windres)

# Libraries, headers and CMake packages come from the target's own root
# only; programs (python3, wine) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ZINTAR_MINGW_TRIPLE})
# Libraries built for Windows outside that root (Qt from
# scripts/build-qt-windows.sh) are named with -DCMAKE_PREFIX_PATH; each
# such prefix is a root of its own too, or nothing would be found there.
foreach(zintar_prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND CMAKE_FIND_ROOT_PATH ${zintar_prefix})
endforeach()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without Qt (the game's core, its tests and zintar-sim), programs are
# linked statically. The Qt game shares the C++ runtime with the Qt DLLs
# instead: libstdc++-6.dll, libgcc_s_seh-1.dll and libwinpthread-1.dll
# travel with it (cmake/WindowsDeploy.cmake).
if(DEFINED ZINTAR_WITH_QT AND NOT ZINTAR_WITH_QT)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()
