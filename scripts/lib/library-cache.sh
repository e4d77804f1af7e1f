# A library built from Debian's own source package into a cache folder
# outside the checkout, written once for every such build (Qt and
# libsndfile for Windows, and any other target's libraries):
#
#   ${ZINTAR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zintar}/NAME
#
# NAME ends in a hash of the build's recipe (recipe_hash): a change to the
# recipe builds into a new folder. A folder whose stamp file (written last)
# holds the recipe's hash is complete and is reused as it is. A build script
# sources this file from the checkout's root, keeps file descriptor 3 for
# the one line it prints on its standard output (the folder), and runs:
#
#   debian_source DEV_PACKAGE          SOURCE_PACKAGE, SOURCE_VERSION, UPSTREAM_VERSION
#   HASH=$(... | recipe_hash)
#   library_cache_open NAME            ends the script when NAME is complete
#   library_cache_prepare              SRC: the unpacked source
#   source_change_begin PATH...        (only if the recipe changes the source)
#   build_clock_start
#   cmake_build_install "$SRC" "$WORK/build" "$PREFIX" OPTION...
#   write_build_info FILE COMPILER OPTION...
#   library_cache_complete             prints the folder
#
# The Debian source comes through apt with a source list and apt state of
# the build's own (in the work folder), made from the machine's own Debian
# entries, so the machine's apt lists stay as they were.

# The Debian source package that DEV_PACKAGE, installed on the host, was
# built from, and its upstream version (6.4.2+dfsg-10 -> 6.4.2).
debian_source() {
  SOURCE_PACKAGE=$(dpkg-query -W -f='${source:Package}' "$1")
  SOURCE_VERSION=$(dpkg-query -W -f='${source:Version}' "$1")
  UPSTREAM_VERSION=${SOURCE_VERSION#*:}
  UPSTREAM_VERSION=${UPSTREAM_VERSION%-*}
  UPSTREAM_VERSION=${UPSTREAM_VERSION%%+*}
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

# How many compile jobs a library build runs: one per core this process may
# use (two on CI), or ZINTAR_LIBRARY_JOBS. At nice 10 or 19 they only take
# what the suite's own stages leave.
library_jobs() {
  echo "${ZINTAR_LIBRARY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
}

# Configures, builds and installs a CMake project on library_jobs jobs, at
# nice ${LIBRARY_NICE:-19}.
cmake_build_install() {
  local src=$1 build=$2 prefix=$3
  shift 3
  nice -n "${LIBRARY_NICE:-19}" cmake -S "$src" -B "$build" "$@" -DCMAKE_INSTALL_PREFIX="$prefix"
  nice -n "${LIBRARY_NICE:-19}" cmake --build "$build" --parallel "$(library_jobs)"
  cmake --install "$build"
}

# The hash that stands for a build's recipe, what decides the library that
# comes out: the Debian source, the text the caller gives on standard input
# (its compiler, options and toolchain) and LIBRARY_RECIPE_REVISION. The
# scripts' wording is not in it (comments, how the steps are spelled in
# bash), so that tidying a script keeps the caches it filled, each of which
# takes up to an hour to build again; a change to the steps that changes
# what they build raises the revision.
LIBRARY_RECIPE_REVISION=1
recipe_hash() {
  {
    echo "$SOURCE_PACKAGE $SOURCE_VERSION"
    echo "recipe revision $LIBRARY_RECIPE_REVISION"
    cat
  } | sha256sum | cut -c1-10
}

# Opens the cache folder NAME: sets CACHE_ROOT, PREFIX, WORK and STAMP and
# holds the folder's lock (one build of a recipe at a time; a second caller
# waits and then reuses it). A complete folder is printed, and the script
# ends there. With ZINTAR_CACHE_ONLY=1 a folder that is not complete is an
# error: nothing is built.
library_cache_open() {
  NAME=$1
  CACHE_ROOT=${ZINTAR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zintar}
  PREFIX=$CACHE_ROOT/$NAME
  WORK=$CACHE_ROOT/work/$NAME
  STAMP=$PREFIX/.zintar-complete
  if [ "${ZINTAR_CACHE_ONLY:-0}" = 1 ]; then
    if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$HASH" ]; then
      echo "$PREFIX" >&3
      exit 0
    fi
    echo "$NAME is not built yet: run $0 first" >&2
    exit 1
  fi
  mkdir -p "$CACHE_ROOT"
  exec 9>"$CACHE_ROOT/$NAME.lock"
  flock 9
  if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$HASH" ]; then
    echo "$NAME: reusing $PREFIX"
    echo "$PREFIX" >&3
    exit 0
  fi
}

# Makes the folder anew and fetches the source into the work folder unless
# an earlier, stopped run did; sets SRC to the unpacked source tree.
library_cache_prepare() {
  rm -rf "$PREFIX"
  mkdir -p "$PREFIX/share/zintar" "$WORK"
  if ! [ -f "$WORK/source.done" ]; then
    rm -rf "$WORK/pristine"
    fetch_source "$WORK/apt" "$WORK/src"
    touch "$WORK/source.done"
  fi
  SRC=$(find "$WORK/src" -mindepth 1 -maxdepth 1 -type d -name "$SOURCE_PACKAGE-*")
}

# A recipe that changes the unpacked source before it builds names the
# files it changes first, while they are as Debian ships them (kept aside
# in the work folder, also across a stopped build):
#
#   source_change_begin PATH...      paths under SRC
#
# library_cache_complete then keeps the changes beside the source, as one
# unified diff in the folder's src/: whoever ships a library under the
# LGPL offers its source with every change made to it.
CHANGED_FILES=()
source_change_begin() {
  local f
  CHANGED_FILES=("$@")
  for f in "$@"; do
    [ -f "$WORK/pristine/$f" ] && continue
    mkdir -p "$(dirname "$WORK/pristine/$f")"
    cp "$SRC/$f" "$WORK/pristine/$f"
  done
}

# Keeps the Debian source (and the recipe's changes to it) beside the
# binaries built from it, drops the work folder (unless ZINTAR_KEEP_WORK=1),
# writes the stamp that makes the folder trusted and prints the folder.
library_cache_complete() {
  mkdir -p "$PREFIX/src"
  cp "$WORK/src/"*.dsc "$WORK/src/"*.tar.* "$PREFIX/src/"
  if [ ${#CHANGED_FILES[@]} -gt 0 ]; then
    local f changes=$PREFIX/src/$SOURCE_PACKAGE-$SOURCE_VERSION-changes.diff
    : >"$changes"
    for f in "${CHANGED_FILES[@]}"; do
      diff -u --label "a/$f" --label "b/$f" "$WORK/pristine/$f" "$SRC/$f" >>"$changes" || [ $? -eq 1 ]
    done
  fi
  if [ "${ZINTAR_KEEP_WORK:-0}" != 1 ]; then
    rm -rf "$WORK"
  fi
  echo "$HASH" >"$STAMP"
  echo "$PREFIX" >&3
}

# CPU seconds (user + system) of the calling shell's finished child
# processes, into CPU. `times` must run in that shell itself (in a
# subshell it would count the subshell's children, none).
children_cpu() {
  times >"$WORK/times"
  CPU=$(tail -n1 "$WORK/times" | awk '{ t = 0; for (i = 1; i <= NF; i++) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] } print t }')
}

# Starts the build's clock. A build that was stopped goes on where it was:
# the times then are those of the last run only, so the runs are counted.
build_clock_start() {
  children_cpu
  CPU_BEFORE=$CPU
  SECONDS=0
  [ -f "$WORK/first-run" ] || date -u +%Y-%m-%dT%H:%M:%SZ >"$WORK/first-run"
  echo "run" >>"$WORK/runs"
}

# Writes what the build took and what it was made from into FILE (under
# the folder's share/zintar/) and onto standard error: the source, the
# compiler's version line COMPILER, the build's wall and CPU time since
# build_clock_start, and its OPTIONs. This record is where a build's
# measured time is kept.
write_build_info() {
  local file=$1 compiler=$2
  shift 2
  children_cpu
  {
    echo "source: $SOURCE_PACKAGE $SOURCE_VERSION (Debian)"
    echo "compiler: $compiler"
    echo "built: $(date -u +%Y-%m-%dT%H:%M:%SZ) on $(nproc) cores, $(library_jobs) jobs at nice ${LIBRARY_NICE:-19}"
    echo "time: ${SECONDS} s wall, $(awk -v a="$CPU_BEFORE" -v b="$CPU" 'BEGIN { printf "%.0f", b - a }') s CPU" \
      "(run $(wc -l <"$WORK/runs") of the build, first begun $(cat "$WORK/first-run"))"
    echo "options:"
    printf '  %s\n' "$@"
  } >"$PREFIX/share/zintar/$file"
  cat "$PREFIX/share/zintar/$file"
}
