# The steps that Qt's and libsndfile's Windows builds share (sourced by
# scripts/build-qt-windows.sh and scripts/build-sndfile-windows.sh): the
# cross toolchain each library is built with, Debian's source package
# fetched through a source list of their own, and the cache folder outside
# the checkout that holds each build:
#
#   ${ZINTAR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zintar}/NAME
#
# A folder whose stamp file (written last) holds the recipe's hash is
# complete and is reused as it is. The caller sets MINGW_TRIPLE,
# SOURCE_PACKAGE, SOURCE_VERSION and HASH, and keeps file descriptor 3 for
# the one line it prints on its standard output: the folder.

# The cross toolchain a library is built with; it is installed with the
# library, whose CMake files name it. The C++ runtime stays shared
# (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll travel with the
# game).
toolchain_text() {
  cat <<EOF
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
EOF
}

# A source list of our own: a deb-src line for each Debian suite of this
# release that the machine's own apt configuration uses, with its mirror.
source_list_text() {
  local codename
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
    sort -u |
    while read -r uri release component; do
      case $release in
        "$codename" | "$codename"-updates | "$codename"-security)
          echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $release $component" ;;
      esac
    done
}

fetch_source() {
  local apt_dir=$1 src_dir=$2
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
  source_list_text >"$apt_dir/sources.list"
  if ! [ -s "$apt_dir/sources.list" ]; then
    echo "no Debian entry for this release in the machine's apt configuration" >&2
    return 1
  fi
  local apt_opts=(
    -o Dir::Etc::SourceList="$apt_dir/sources.list"
    -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
    -o APT::Sandbox::User="$(id -un)"
  )
  apt-get "${apt_opts[@]}" -qq update
  rm -rf "$src_dir" && mkdir -p "$src_dir"
  (cd "$src_dir" && apt-get "${apt_opts[@]}" source "$SOURCE_PACKAGE=$SOURCE_VERSION")
}

# Opens the cache folder NAME: sets CACHE_ROOT, PREFIX, WORK and STAMP and
# holds the folder's lock (one build of a recipe at a time; a second caller
# waits and then reuses it). A complete folder is printed, and the script
# ends there.
windows_cache_open() {
  NAME=$1
  CACHE_ROOT=${ZINTAR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zintar}
  PREFIX=$CACHE_ROOT/$NAME
  WORK=$CACHE_ROOT/work/$NAME
  STAMP=$PREFIX/.zintar-complete
  mkdir -p "$CACHE_ROOT"
  exec 9>"$CACHE_ROOT/$NAME.lock"
  flock 9
  if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$HASH" ]; then
    echo "$NAME: reusing $PREFIX"
    echo "$PREFIX" >&3
    exit 0
  fi
}

# Makes the folder anew with its toolchain file, and fetches the source
# into the work folder unless an earlier, stopped run did; sets SRC to the
# unpacked source tree.
windows_cache_prepare() {
  rm -rf "$PREFIX"
  mkdir -p "$PREFIX/share/zintar" "$WORK"
  toolchain_text >"$PREFIX/share/zintar/mingw-w64-x86_64-posix.cmake"
  if ! [ -f "$WORK/source.done" ]; then
    fetch_source "$WORK/apt" "$WORK/src"
    touch "$WORK/source.done"
  fi
  SRC=$(find "$WORK/src" -mindepth 1 -maxdepth 1 -type d -name "$SOURCE_PACKAGE-*")
}

# Keeps the Debian source beside the binaries built from it, drops the work
# folder (unless ZINTAR_KEEP_WORK=1), writes the stamp that makes the
# folder trusted and prints the folder.
windows_cache_complete() {
  mkdir -p "$PREFIX/src"
  cp "$WORK/src/"*.dsc "$WORK/src/"*.tar.* "$PREFIX/src/"
  if [ "${ZINTAR_KEEP_WORK:-0}" != 1 ]; then
    rm -rf "$WORK"
  fi
  echo "$HASH" >"$STAMP"
  echo "$PREFIX" >&3
}
