#!/usr/bin/env bash
# Frames per second of the headset view against the touch view of the same 4096×2048 panorama,
# in one run under Xvfb with Mesa's software renderer (llvmpipe) at 1920×1080: the touch mode's
# picture (one view), then the headset mode's (two eyes, each drawn off-screen and bent through
# the barrel distortion, the reticle in both). The headset view is reached by gaze, so its run
# includes the dwell frames on the way (at 0.1 s a frame, about 70 of them). Each run draws as
# fast as it can (no vertical sync); the goal is a ratio of at least 0.8.
# Usage: bench/headset_fps.sh [build directory] [frames]   (default: build 600)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${1:-build}
frames=${2:-600}
host="$build/host/quillmere"
[ -x "$host" ] || { echo "no $host; build the quillmere target first" >&2; exit 2; }
tmp=$(mktemp -d)
bench_xvfb

bench_panorama "$tmp/data/Earth2.jpeg"
printf '%s\n' "click /FirstMenu/TouchModeButton" "frames 1" "click /PlainMenu/Canvas/MainMenu/EarthButton" "frames 1" \
  "click /PlainMenu/MenuEarth/GalleryButton" "frames 1" "click /PlainMenu/MenuEarth/Gallery/Picture1" \
  "wait-log Earth2" "frames 5" "frames $frames" >"$tmp/touch.script"
printf '%s\n' "click /FirstMenu/HeadsetModeButton" "frames 1" "gaze /VRMenu/MainMenu/OpenEarthButton" "wait 2.2" \
  "gaze /VRMenu/Earth/Content/Buttons/ImageButton" "wait 2.2" "gaze /VRMenu/Earth/Gallery/ImageEarth2" "wait 2.2" "wait 1" \
  "expect-shown /VRMenu/Image" "orient 0 0 0 1" "frames $frames" >"$tmp/headset.script"

run() { # script label: prints the window's own frame count and rate, and keeps the rate
  local line
  line=$(env DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy QM_WINDOW_SIZE=1920x1080 \
    "$host" -v --script "$1" --frame-time 0.1 --data-dir "$tmp/data" --config-dir "$tmp/config" --cache-dir "$tmp/cache" \
    --content-url http://127.0.0.1:9/quillmere360/ 2>&1 | grep "frames per second" | tail -1) ||
    { echo "the $2 run failed (its script no longer reaches the view it measures)" >&2; return 1; }
  printf '%-26s %s\n' "$2:" "${line#*Window: }" >&2
  sed -E 's/.* ([0-9.]+) frames per second.*/\1/' <<<"$line"
}
echo "$(env DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 "$host" -v --frames 1 --offline \
  --data-dir "$tmp/data" --config-dir "$tmp/config" --cache-dir "$tmp/cache" 2>&1 | grep -o 'OpenGL.*' | head -1), $(nproc) cores"
touch_fps=$(run "$tmp/touch.script" "touch panorama")
headset_fps=$(run "$tmp/headset.script" "headset panorama (stereo)")
awk -v h="$headset_fps" -v t="$touch_fps" 'BEGIN { printf "headset / touch: %.2f (goal at least 0.80)\n", h / t }'
