#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game. Arguments go to the
# launcher; without any it runs 300 frames (10 s) on the null backend.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target cardhall

if [ $# -eq 0 ]; then
  set -- --frames 300
fi
exec ./build/launcher/cardhall "$@"
