#!/usr/bin/env bash
# Builds the game for a web browser, from a clean checkout:
#
#   bash scripts/build-web.sh [BUILD_DIR]        # default build-web
#
# and leaves BUILD_DIR/page/, one folder of static files that any web
# server serves as it is (no server code of ours): the page, the game in
# WebAssembly, its sounds and fonts packed in, a web app manifest and a
# service worker that keeps the page for play without the network (sw.js),
# and each of those files' gzip and brotli forms beside it (NAME.gz,
# NAME.br) for a host that serves them. To play it here:
#
#   cd build-web/page && python3 -m http.server 8000    # then open http://localhost:8000/
#
# Qt for WebAssembly and libsndfile for WebAssembly come from their caches
# outside the checkout (scripts/build-qt-wasm.sh, scripts/build-sndfile-wasm.sh),
# built first when cold. Both are linked into the page statically, so the
# folder also holds what their licences ask of whoever serves it:
#
#   page/licences/   the licence texts of Qt, libsndfile and the fonts
#   page/source/     the Debian source packages Qt and libsndfile were built from,
#                    and the changes the recipe made to Qt's (a diff)
#   page/relink/     the game's own object files and the link command, with
#                    which a player links the game against another build of
#                    Qt or libsndfile (README.txt there)
#
# The last line printed on standard output is the page folder.
set -Eeuo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-web}

. scripts/lib/common.sh
. scripts/lib/emscripten.sh
setup_deps_once game browser
on_failure "the game for a browser did not build; its output is above"
qt=$(bash scripts/build-qt-wasm.sh)
sndfile=$(bash scripts/build-sndfile-wasm.sh)
emsdk_open

"$qt/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZINTAR_WERROR=ON \
  -DSndFile_DIR="$sndfile/lib/cmake/SndFile" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" >&2
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >&2

page=$build/page
# The licences of what the page links and carries.
mkdir -p "$page/licences" "$page/source" "$page/relink"
cp "$qt/src/"*.dsc "$qt/src/"*.tar.* "$sndfile/src/"*.dsc "$sndfile/src/"*.tar.* "$page/source/"
# With the changes the recipes made to those sources, where they made any.
find "$qt/src" "$sndfile/src" -maxdepth 1 -name '*-changes.diff' -exec cp -t "$page/source/" {} +
cp /usr/share/doc/qt6-base-dev/copyright "$page/licences/Qt.txt" 2>/dev/null ||
  cp /usr/share/doc/libqt6core6/copyright "$page/licences/Qt.txt"
cp /usr/share/doc/libsndfile1-dev/copyright "$page/licences/libsndfile.txt" 2>/dev/null ||
  cp /usr/share/doc/libsndfile1/copyright "$page/licences/libsndfile.txt"
cp /usr/share/doc/fonts-liberation/copyright "$page/licences/Liberation-fonts.txt"
cp dist/copyright "$page/licences/Zintar.txt"

# The means to relink: the game's own objects and archives, and the link
# command that made zintar.js, its paths as they were here.
relink=$page/relink
rm -rf "$relink" && mkdir -p "$relink/objects"
ninja -C "$build" -t commands app/zintar.js | tail -n1 >"$relink/link-command.txt"
(cd "$build" && find app platform engine stats ui -name '*.o' -path '*app/CMakeFiles/*' -o -name 'libzintar_*.a') |
  while read -r f; do mkdir -p "$relink/objects/$(dirname "$f")" && cp "$build/$f" "$relink/objects/$f"; done
cat >"$relink/README.txt" <<EOT
Zintar in a browser links Qt ${qt##*/qt-wasm-} and libsndfile statically.
To link the game against another build of either (for example one you
changed), take the objects and archives under objects/ (paths as in the
game's build folder) and run the command in link-command.txt from a folder
laid out the same way, with emscripten $EMSCRIPTEN_VERSION, replacing the
paths of Qt's and libsndfile's libraries with those of your build. The
command writes zintar.js, zintar.wasm and zintar.data; put them in place of
those of this folder.
EOT

# Play without the network once visited, and the files' compressed forms
# for a static host: the service worker with this build's id and files
# (sw.js), and NAME.gz and NAME.br beside each file it keeps.
echo "the page's build: $(node web/make-offline.mjs "$page")" >&2

(cd "$page" && pwd)  # the folder, whether BUILD_DIR was given relative or absolute
