# The cross toolchain of the libraries built for Windows (sourced by
# scripts/build-qt-windows.sh and scripts/build-sndfile-windows.sh).

MINGW_TRIPLE=x86_64-w64-mingw32

# The toolchain file a library is built with; it is installed with the
# library, whose CMake files name it. The C++ runtime stays shared
# (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll travel with the
# game).
toolchain_text() {
  cat <<EOT
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOT
}

# Where a library's build finds the toolchain file in its cache folder.
mingw_toolchain_file() { echo "$PREFIX/share/zintar/mingw-w64-x86_64-posix.cmake"; }

# Writes the toolchain file into the cache folder.
mingw_toolchain_install() { toolchain_text >"$(mingw_toolchain_file)"; }

# The compiler's version line.
mingw_compiler_version() { "${MINGW_TRIPLE}-g++-posix" --version | head -n1; }

# What a library's recipe hash takes from the toolchain: the compiler's
# version and the toolchain file.
mingw_recipe_text() {
  mingw_compiler_version
  toolchain_text
}
