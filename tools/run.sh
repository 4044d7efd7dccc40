#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game against the demo server
# (tools/demo: the game's servers with a scripted account on 127.0.0.1), which
# it starts first and stops when the game ends. --real-servers skips the demo
# server and keeps the hosts of the settings file. Other arguments go to the
# launcher. Without any: in a window when a display is available (close it to
# quit); otherwise 150 frames (5 s, in real time) headless, the last one
# written as a screenshot to build/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."

demo=1
args=()
for arg in "$@"; do
  if [ "$arg" = --real-servers ]; then
    demo=0
  else
    args+=("$arg")
  fi
done
set -- ${args[@]+"${args[@]}"}

bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target cardhall cardhall-demo-server

if [ $# -eq 0 ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "Opening the game window; close it to quit."
    set -- --backend sdl
  else
    shot="$PWD/build/screenshot.png"
    echo "No display: running 150 frames (5 s) headless; the screenshot goes to $shot"
    set -- --frames 150 --real-time --screenshot "$shot"
  fi
fi

# The demo server reads its standard input from a pipe that only this script
# holds: it ends at end of file even if the script is killed outright. The
# trap stops it on every way out and waits for it.
server_pid=
game_pid=
stop_demo() {
  if [ -n "$game_pid" ]; then
    kill -TERM "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=
  fi
  if [ -n "$server_pid" ]; then
    exec {feed}>&- 2>/dev/null || true
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
  fi
}
trap stop_demo EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ "$demo" = 1 ]; then
  home="$PWD/build/demo/home"
  settings="$PWD/build/demo/settings.plist"
  mkdir -p "$home"
  rm -f "$settings"
  coproc DEMO { exec ./build/tools/demo/cardhall-demo-server "$settings"; }
  server_pid=$DEMO_PID
  feed=${DEMO[1]}
  ready=
  read -r -t 10 -u "${DEMO[0]}" ready || true
  if [ "$ready" != "demo server ready: settings at $settings" ]; then
    echo "The demo server did not start within 10 s${ready:+: $ready}" >&2
    exit 1
  fi
  echo "$ready"
  # Payments succeed at once against the demo server, which credits them.
  export CARDHALL_SETTINGS="$settings" CARDHALL_HOME="$home" CARDHALL_TEST_PAY=1
fi

# The launcher gets neither end of the server's pipes. It runs in the
# background so that a signal to this script is handled at once, not after
# the game ends: the trap then stops the game as well.
if [ -n "$server_pid" ]; then
  ./build/launcher/cardhall "$@" {feed}>&- &
else
  ./build/launcher/cardhall "$@" &
fi
game_pid=$!
status=0
wait "$game_pid" || status=$?
game_pid=
exit "$status"
