#!/usr/bin/env bash
# CPU an untouched first menu costs in the window under Xvfb (no vertical sync honoured), side by
# side with the same window drawing every frame as fast as it can (a scripted run, as before
# frames were capped and unchanged ones skipped). Each is run for a short and a long time; the
# difference is the idle part, without start-up: CPU seconds per wall second, in % of one core.
# Usage: bench/idle_cpu.sh [build directory] [idle seconds]   (default: build 6)
set -euo pipefail
build=${1:-build}
idle=${2:-6}
host="$build/host/quillmere"
[ -x "$host" ] || { echo "no $host; build the quillmere target first" >&2; exit 2; }
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
display=":$(cat "$tmp/display")"

# user+system CPU seconds and wall seconds of one run of the host with the given arguments.
usage() {
  env DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy QM_WINDOW_SIZE=1920x1080 \
    /usr/bin/time -f "%U %S %e" -o "$tmp/time" "$host" --offline --data-dir "$tmp/data" --config-dir "$tmp/config" \
    --cache-dir "$tmp/cache" "$@" >/dev/null 2>&1
  awk '{ printf "%.3f %.3f\n", $1 + $2, $3 }' "$tmp/time"
}
# Idle cost: the long run less the short one (the same start-up in both).
idle_percent() { # label, then the host arguments for 1 s and for 1 + idle seconds
  local label=$1 short long
  short=$(usage $2) long=$(usage $3)
  awk -v s="$short" -v l="$long" -v label="$label" 'BEGIN {
    split(s, a, " "); split(l, b, " ");
    cpu = b[1] - a[1]; wall = b[2] - a[2]; if (wall <= 0) wall = 1e-9;
    printf "%-34s %6.1f %% of one core (%.2f CPU s in %.2f s)\n", label ":", 100 * cpu / wall, cpu, wall }'
}
frames=$((60 * (1 + idle)))
printf 'frames %s\n' 60 >"$tmp/short.script"
printf 'frames %s\n' "$frames" >"$tmp/long.script"
echo "first menu, untouched for $idle s, $(nproc) cores:"
capped=$(idle_percent "capped, unchanged frames skipped" "--frames 60" "--frames $frames")
uncapped=$(idle_percent "every frame drawn, no cap" "--script $tmp/short.script" "--script $tmp/long.script")
echo "$capped"
echo "$uncapped"
awk -v a="$capped" -v b="$uncapped" 'BEGIN { split(a, x, "%"); split(b, y, "%"); n = split(x[1], p, " "); m = split(y[1], q, " ");
  if (p[n] > 0) printf "ratio: %.0f times less CPU when idle\n", q[m] / p[n] }'
