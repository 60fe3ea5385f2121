#!/usr/bin/env bash
# The explorers against the main menu and their models against a peer loader, in one run.
#   Load: whole cold processes, each timed from start to exit, median of N runs, the three run in
#     turn so that a change of the machine's load meets all of them:
#     quillmere --headless on a scene that names no model (the floor: start, scene, one frame),
#     the same on a scene whose two objects name the explorers' models (human_body.glb and
#     solar_system.glb: read, checked, meshes and pictures decoded), and the peer
#     `assimp info` (assimp-utils) reading the same two files. The models' own cost is the
#     difference to the floor; the ratio is ours / assimp's.
#   Frame rate: the window under Xvfb with Mesa's software renderer (llvmpipe) at 1920×1080,
#     N frames drawn as fast as it can (no vertical sync) after reaching each view: the main menu,
#     the human body at rest, the human body with the liver out and the body faded, the solar
#     system still, and the solar system orbiting. Goal: each explorer at least 0.8 of the menu.
# Usage: bench/explorers_vs_menu.sh [build directory] [frames] [runs]   (default: build 600 15)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${1:-build}
frames=${2:-600}
runs=${3:-15}
host="$build/host/quillmere"
src=$(cd "$(dirname "$0")/.." && pwd)
[ -x "$host" ] || { echo "no $host; build the quillmere target first" >&2; exit 2; }
command -v assimp >/dev/null || { echo "no assimp; scripts/setup.sh installs assimp-utils" >&2; exit 2; }
tmp=$(mktemp -d)
bench_xvfb
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

# --- load time -------------------------------------------------------------------------------
cat >"$tmp/no_models.json" <<'JSON'
{"objects": [{"name": "Camera", "components": [{"type": "Camera"}]}]}
JSON
cat >"$tmp/models.json" <<'JSON'
{"objects": [{"name": "Camera", "components": [{"type": "Camera"}]},
  {"name": "Body", "components": [{"type": "Renderer", "model": "models/human_body.glb"}]},
  {"name": "Planets", "components": [{"type": "Renderer", "model": "models/solar_system.glb"}]}]}
JSON
headless() { "$host" --headless --scene "$1" --frames 1 --offline --data-dir "$tmp/data" --config-dir "$tmp/config" \
  --cache-dir "$tmp/cache" >/dev/null 2>&1; }
peer() { assimp info "$src/assets/models/human_body.glb" >/dev/null && assimp info "$src/assets/models/solar_system.glb" >/dev/null; }
# One timed run of a shell function, its milliseconds appended to $tmp/<label>.
timed() {
  local label=$1 start end
  shift
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  echo $(((end - start) / 1000)) >>"$tmp/$label"
}
median_ms() { sort -n "$tmp/$1" | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1000 }'; }
# One warm-up each, then the three in turn, so that a change in the machine's load meets all three.
headless "$tmp/no_models.json"; headless "$tmp/models.json"; peer
for _ in $(seq "$runs"); do
  timed floor headless "$tmp/no_models.json"
  timed ours headless "$tmp/models.json"
  timed peer peer
done
floor_ms=$(median_ms floor)
ours_ms=$(median_ms ours)
peer_ms=$(median_ms peer)
echo "models: human_body.glb $(stat -c %s "$src/assets/models/human_body.glb") bytes, solar_system.glb $(stat -c %s "$src/assets/models/solar_system.glb") bytes"
echo "quillmere, no model (floor):     $floor_ms ms"
echo "quillmere, both models:          $ours_ms ms (models: $(awk -v a="$ours_ms" -v b="$floor_ms" 'BEGIN { printf "%.1f", a - b }') ms)"
echo "assimp info, both models:        $peer_ms ms"
awk -v a="$ours_ms" -v f="$floor_ms" -v p="$peer_ms" \
  'BEGIN { printf "ratio whole process ours/assimp: %.2f; models alone ours/assimp: %.2f\n", a / p, (a - f) / p }'

# --- frame rate ------------------------------------------------------------------------------
start='click /FirstMenu/TouchModeButton
frames 1'
printf '%s\nframes %s\n' "$start" "$frames" >"$tmp/menu.script"
printf '%s\nclick /PlainMenu/Canvas/MainMenu/HumanBodyButton\nwait 1\nframes %s\n' "$start" "$frames" >"$tmp/body.script"
printf '%s\nclick /PlainMenu/Canvas/MainMenu/HumanBodyButton\nwait 1\nclick /PlainMenu/HumanBody/Arrows/LiverArrow\nwait 2\nframes %s\n' \
  "$start" "$frames" >"$tmp/liver.script"
printf '%s\nclick /PlainMenu/Canvas/MainMenu/PlanetsButton\nframes 2\nframes %s\n' "$start" "$frames" >"$tmp/still.script"
printf '%s\nclick /PlainMenu/Canvas/MainMenu/PlanetsButton\nframes 2\nclick /PlainMenu/SolarSystem/UI/StartButton\nframes %s\n' \
  "$start" "$frames" >"$tmp/orbit.script"
run() { # script label: prints the window's own frame count and rate, and keeps the rate
  local line
  line=$(env DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy QM_WINDOW_SIZE=1920x1080 \
    "$host" -v --script "$1" --data-dir "$tmp/data" --config-dir "$tmp/config" --cache-dir "$tmp/cache" \
    --content-url http://127.0.0.1:9/quillmere360/ 2>&1 | grep "frames per second" | tail -1)
  printf '%-26s %s\n' "$2:" "${line#*Window: }" >&2
  sed -E 's/.* ([0-9.]+) frames per second.*/\1/' <<<"$line"
}
menu=$(run "$tmp/menu.script" "main menu")
for view in body:"human body at rest" liver:"human body, liver out" still:"solar system still" orbit:"solar system orbiting"; do
  fps=$(run "$tmp/${view%%:*}.script" "${view#*:}")
  awk -v e="$fps" -v m="$menu" -v n="${view#*:}" 'BEGIN { printf "  %s / main menu: %.2f (goal at least 0.80)\n", n, e / m }'
done
