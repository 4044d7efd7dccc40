#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game. Arguments go to the
# launcher. Without any: in a window when a display is available (close it to
# quit); otherwise 90 frames (3 s) headless, the last one written as a
# screenshot to build/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target cardhall

if [ $# -eq 0 ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "Opening the game window; close it to quit."
    set -- --backend sdl
  else
    shot="$PWD/build/screenshot.png"
    echo "No display: running 90 frames headless; the screenshot goes to $shot"
    set -- --frames 90 --screenshot "$shot"
  fi
fi
exec ./build/launcher/cardhall "$@"
