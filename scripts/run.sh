#!/usr/bin/env bash
# Sets up, builds and runs the application on its built-in content. With a display it opens the
# window; without one it plays the guided tour headless and prints what is on screen.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
bash scripts/build.sh release quillmere
state="$here/build/run-state"
mkdir -p "$state"
dirs=(--data-dir "$state/data" --config-dir "$state/config" --cache-dir "$state/cache")
if [ -f assets/scenes/main.json ] && [ -f assets/scripts/tour.script ]; then
  scene=assets/scenes/main.json; script=assets/scripts/tour.script
else
  scene=assets/scenes/demo.json; script=assets/scripts/demo.script
fi
if [ -n "${DISPLAY:-}" ] && [ "${1:-}" != "--headless" ]; then
  exec build/host/quillmere --scene "$scene" "${dirs[@]}"
fi
exec build/host/quillmere --headless --scene "$scene" --script "$script" "${dirs[@]}"
