#!/usr/bin/env bash
# Frames per second of the window under Xvfb with Mesa's software renderer (llvmpipe), at
# 1920×1080, in one run of each: an empty scene (the floor: clear, copy and swap only), the
# default scene's touch-mode main menu, and a 4096×2048 panorama picture on the sphere with its
# banner. Each run draws as fast as it can (no vertical sync) for N frames after reaching the view.
# Usage: bench/window_fps.sh [build directory] [frames]   (default: build 600)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${1:-build}
frames=${2:-600}
host="$build/host/quillmere"
src=$(cd "$(dirname "$0")/.." && pwd)
[ -x "$host" ] || { echo "no $host; build the quillmere target first" >&2; exit 2; }
tmp=$(mktemp -d)
bench_xvfb

bench_panorama "$tmp/data/Earth2.jpeg"
echo '{ "objects": [ { "name": "Camera", "components": [ { "type": "Camera" } ] } ] }' >"$tmp/empty.json"
printf 'frames %s\n' "$frames" >"$tmp/empty.script"
printf 'click /FirstMenu/TouchModeButton\nframes %s\n' "$frames" >"$tmp/menu.script"
printf '%s\n' "click /FirstMenu/TouchModeButton" "frames 1" "click /PlainMenu/Canvas/MainMenu/EarthButton" "frames 1" \
  "click /PlainMenu/MenuEarth/GalleryButton" "frames 1" "click /PlainMenu/MenuEarth/Gallery/Picture1" "frames $frames" \
  >"$tmp/panorama.script"

run() { # scene script label: prints the window's own frame count and rate
  local line
  line=$(env DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy QM_WINDOW_SIZE=1920x1080 \
    "$host" -v --scene "$1" --script "$2" --data-dir "$tmp/data" --config-dir "$tmp/config" --cache-dir "$tmp/cache" \
    --content-url http://127.0.0.1:9/quillmere360/ 2>&1 | grep "frames per second" | tail -1)
  printf '%-22s %s\n' "$3:" "${line#*Window: }"
}
echo "$(env DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 "$host" -v --scene "$tmp/empty.json" --frames 1 \
  --data-dir "$tmp/data" --config-dir "$tmp/config" --cache-dir "$tmp/cache" 2>&1 | grep -o 'OpenGL.*' | head -1), $(nproc) cores"
run "$tmp/empty.json" "$tmp/empty.script" "empty scene (floor)"
run "$src/assets/scenes/main.json" "$tmp/menu.script" "main menu"
run "$src/assets/scenes/main.json" "$tmp/panorama.script" "panorama 4096x2048"
