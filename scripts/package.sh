#!/usr/bin/env bash
# Builds the Debian package of the game: installs what the build needs (the
# game and packaging groups of scripts/setup-deps.sh, no test tool), makes a
# release build of the game alone (BUILD_TESTING off) for the /usr prefix
# and packs it with CPack. Prints the package's path; install it with
#     sudo apt-get install ./build-release/zintar_0.9.0.0_amd64.deb
set -Eeuo pipefail
cd "$(dirname "$0")/.."

. scripts/lib/common.sh
setup_deps_once game packaging
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF
cmake --build build-release -j "$(nproc 2>/dev/null || echo 2)" --target zintar zintar_docs
(cd build-release && cpack -G DEB)
ls "$PWD"/build-release/zintar_*.deb
