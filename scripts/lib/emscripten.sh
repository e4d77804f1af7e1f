# Debian's emscripten, laid out as the emscripten SDK folder that Qt's
# WebAssembly configure expects (sourced by scripts/build-qt-wasm.sh,
# scripts/build-sndfile-wasm.sh and scripts/build-web.sh).
#
# Qt's configure looks for an SDK folder (EMSDK, with upstream/emscripten
# under it) and reads the root's place from the SDK's .emscripten file;
# Debian installs emscripten under /usr/share/emscripten with its tools in
# /usr/bin. The folder made here is that layout, of symbolic links over
# Debian's files, with a .emscripten of its own that also keeps
# emscripten's cache (the system libraries it builds on first use) in the
# folder, so that neither root nor a user writes under /usr:
#
#   ${ZINTAR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zintar}/emsdk-VERSION
#
# Everything built with emscripten here uses that one folder, so a Qt
# configured against it finds the same compiler when the game is built.

EMSCRIPTEN_VERSION=$(cat /usr/share/emscripten/emscripten-version.txt)

# Qt reads the root's place under the SDK folder from the line that names
# it, in the form the SDK itself writes it.
emsdk_text() {
  cat <<EOT
emsdk_path = '$1'
EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'
LLVM_ROOT = '/usr/bin'
BINARYEN_ROOT = '/usr'
NODE_JS = '/usr/bin/node'
CACHE = '$1/cache'
EOT
}

# What a library's recipe hash takes from the compiler: emscripten's
# version and the configuration its set-up writes.
emscripten_recipe_text() {
  echo "emscripten $EMSCRIPTEN_VERSION"
  emsdk_text '<set-up folder>'
}

# Debian's emscripten comes with its system libraries (libc, libc++, GL,
# ...) built for every variant, in its own cache folder: the folder's cache
# starts as a copy of that, so nothing is built again, and what emscripten
# builds later goes there, written by whoever builds.
#
# Makes (or refreshes) the folder and sets the environment emcc and Qt's
# configure read: EMSDK, EM_CONFIG, EM_CACHE, and NODE_PATH, where Debian's
# emscripten finds its JavaScript modules (acorn) when the node on PATH is
# not Debian's own.
emsdk_open() {
  local cache_root=${ZINTAR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zintar}
  local emsdk=$cache_root/emsdk-$EMSCRIPTEN_VERSION
  local root=$emsdk/upstream/emscripten entry tool
  mkdir -p "$root"
  # One copy at a time: the Qt and libsndfile builds may start together.
  local lock
  exec {lock}>"$cache_root/emsdk-$EMSCRIPTEN_VERSION.lock"
  flock "$lock"
  if ! [ -f "$emsdk/cache.copied" ]; then
    rm -rf "$emsdk/cache"
    cp -a /usr/share/emscripten/cache "$emsdk/cache"
    touch "$emsdk/cache.copied"
  fi
  for entry in /usr/share/emscripten/*; do
    case ${entry##*/} in cache) continue ;; esac
    ln -sfn "$entry" "$root/${entry##*/}"
  done
  for tool in emcc em++ emar emranlib; do ln -sfn "/usr/bin/$tool" "$root/$tool"; done
  emsdk_text "$emsdk" >"$emsdk/.emscripten.new" && mv "$emsdk/.emscripten.new" "$emsdk/.emscripten"
  cp "$emsdk/.emscripten" "$root/.emscripten"
  flock -u "$lock"
  exec {lock}>&-
  export EMSDK=$emsdk EM_CONFIG=$emsdk/.emscripten EM_CACHE=$emsdk/cache
  # Debian's emcc runs under the Python on PATH; the system's own starts
  # faster than a version manager's shim, and emcc runs once per file.
  if [ -x /usr/bin/python3 ]; then export EMSDK_PYTHON=/usr/bin/python3; fi
  case ":${NODE_PATH:-}:" in *:/usr/share/nodejs:*) ;; *) export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} ;; esac
  EMSCRIPTEN_TOOLCHAIN=$emsdk/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake
}
