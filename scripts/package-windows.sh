#!/usr/bin/env bash
# Builds the Windows installer and the portable zip of the game from a clean
# checkout: Qt and libsndfile for Windows first when their caches are cold
# (scripts/build-qt-windows.sh, scripts/build-sndfile-windows.sh), then the
# game (scripts/build-windows-game.sh), then CPack's NSIS and ZIP packages.
# Prints their paths:
#     build-windows-game/Zintar-0.9.0.0-win64.exe   installs for the current user
#     build-windows-game/Zintar-0.9.0.0-win64.zip   the folder that runs as it is
set -Eeuo pipefail
cd "$(dirname "$0")/.."

. scripts/lib/common.sh
setup_deps_once game windows
bash scripts/build-windows-game.sh build-windows-game
(cd build-windows-game && cpack -G "NSIS;ZIP")
ls "$PWD"/build-windows-game/Zintar-*-win64.exe "$PWD"/build-windows-game/Zintar-*-win64.zip
