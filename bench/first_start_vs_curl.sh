#!/usr/bin/env bash
# The application's first start as a user meets it, against `curl --parallel --parallel-max 12` of
# the same twelve pictures from the same local content server (tools/content_server.sh, HTTPS with
# its own CA): `quillmere --headless` with no stored content enters the touch mode and runs until
# its picture downloads count all twelve stored ("wait-log 1200"), then quits. Whole cold processes
# through bench/cold_spawn, alternating, pinned to QM_BENCH_CPUS (default 10-13); medians of
# QM_BENCH_RUNS (default 9) of wall time, CPU time and peak memory. The start alone (touch mode
# entered offline) is measured too, since curl has none. QM_BENCH_BEFORE: an older build's
# quillmere, measured in the same runs.
# Headless frames run back to back, so a core spins while the transfers run: the CPU figure
# counts it, where a window would wait for its display.
# Usage: bench/first_start_vs_curl.sh [BUILD_DIR] [PACK_DIR]   (defaults: build, build/content-pack)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build}
pack=${2:-$build/content-pack}
host=$build/host/quillmere
spawn=$build/bench/cold_spawn
before=${QM_BENCH_BEFORE:-}
runs=${QM_BENCH_RUNS:-9}
cpus=${QM_BENCH_CPUS:-10-13}
[ -x "$host" ] || { echo "no $host; build the quillmere target first" >&2; exit 2; }
[ -x "$spawn" ] || { echo "no $spawn; build the cold_spawn target first" >&2; exit 2; }
[ -z "$before" ] || [ -x "$before" ] || { echo "no $before" >&2; exit 2; }
[ -s "$pack/manifest.json" ] || { echo "no content pack in $pack (tools/make_content_pack.sh makes one)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qm-first-start.XXXXXX")
export QM_CONTENT_SERVER_DIR="$work/server" QM_CONTENT_SERVER_LIFETIME=600
QM_CONTENT_SERVER_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
export QM_CONTENT_SERVER_PORT
cleanup() {
  bash "$repo/tools/content_server.sh" stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
mapfile -t served < <(bash "$repo/tools/content_server.sh" start "$pack")
base=${served[0]}
ca=${served[1]}
printf '%s\n' "click /FirstMenu/TouchModeButton" "wait-log 1200" "quit" >"$work/first.script"
printf '%s\n' "click /FirstMenu/TouchModeButton" "frames 1" "quit" >"$work/start.script"

# Each prints "wall_ms cpu_ms peak_kib" from cold_spawn's last line.
app() { # quillmere script [extra options]
  local exe=$1 script=$2
  shift 2
  rm -rf "$work/state"
  taskset -c "$cpus" "$spawn" "$exe" --headless --script "$script" --scene "$repo/assets/scenes/main.json" \
    --assets-dir "$repo/assets" --data-dir "$work/state/data" --config-dir "$work/state/config" \
    --cache-dir "$work/state/cache" "$@" 2>"$work/app.err" >/dev/null || { cat "$work/app.err" >&2; exit 1; }
  if [ "$script" = "$work/first.script" ]; then
    local stored
    stored=$(find "$work/state/data" -name '*.jpeg' | wc -l)
    [ "$stored" = 12 ] || { echo "$exe stored $stored of 12 pictures" >&2; exit 1; }
  fi
  awk '/^cold_spawn/ { print $2, $3, $4 }' "$work/app.err" | tail -1
}
peer() {
  rm -rf "$work/curl"
  mkdir -p "$work/curl"
  local args=() f
  for f in "$pack"/*.jpeg; do args+=("$base$(basename "$f")" -o "$work/curl/$(basename "$f")"); done
  taskset -c "$cpus" "$spawn" curl -s -f --cacert "$ca" --parallel --parallel-max 12 "${args[@]}" 2>&1 >/dev/null |
    awk '/^cold_spawn/ { print $2, $3, $4 }' | tail -1
}
for f in ours start curl.txt before; do : >"$work/$f"; done
for _ in $(seq "$runs"); do
  app "$host" "$work/first.script" --content-url "$base" --ca-file "$ca" >>"$work/ours"
  peer >>"$work/curl.txt"
  [ -z "$before" ] || app "$before" "$work/first.script" --content-url "$base" --ca-file "$ca" >>"$work/before"
  app "$host" "$work/start.script" --offline >>"$work/start"
done
median() { sort -n -k"$2" "$1" | awk -v k="$2" '{ v[NR] = $k } END { print v[int((NR + 1) / 2)] }'; }
echo "twelve pictures, $(du -cb "$pack"/*.jpeg | tail -n 1 | cut -f1) bytes; load average $(cut -d' ' -f1-3 /proc/loadavg);" \
  "cores $cpus; medians of $runs whole cold processes each, alternating"
printf '%-44s %9s %9s %9s %12s %11s\n' "" "wall ms" "CPU ms" "peak MiB" "wall / curl" "CPU / curl"
cw=$(median "$work/curl.txt" 1) cc=$(median "$work/curl.txt" 2)
rows=("first start until all twelve are stored:ours" "curl --parallel of the twelve:curl.txt" "the start alone (touch mode, offline):start")
[ -z "$before" ] || rows+=("first start, the build before:before")
for row in "${rows[@]}"; do
  file=$work/${row##*:}
  awk -v w="$(median "$file" 1)" -v c="$(median "$file" 2)" -v m="$(median "$file" 3)" -v cw="$cw" -v cc="$cc" \
    -v l="${row%%:*}" 'BEGIN { printf "%-44s %9.1f %9.1f %9.1f %12.2f %11.2f\n", l, w, c, m / 1024, w / cw, c / cc }'
done
