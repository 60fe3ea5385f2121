#!/usr/bin/env bash
# CPU an untouched first menu costs in the window under Xvfb (no vertical sync honoured), side by
# side in one run with two others on the same display: ffplay (FFmpeg's SDL2 player, the peer)
# showing a still picture of that same menu, and our window drawing every frame as fast as it can
# (a scripted run, as before frames were capped and unchanged ones skipped). Each is a whole cold
# process run for 1 s and for 1 + IDLE s; the difference is the idle part without start-up: CPU
# seconds per wall second, in % of one core. Ratios against the peer close the report.
# Usage: bench/idle_cpu.sh [build directory] [idle seconds]   (default: build 6)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${1:-build}
idle=${2:-6}
host="$build/host/quillmere"
[ -x "$host" ] || { echo "no $host; build the quillmere target first" >&2; exit 2; }
command -v ffplay >/dev/null || { echo "no ffplay (package ffmpeg)" >&2; exit 2; }
tmp=$(mktemp -d)
bench_xvfb
run_env=(env DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy QM_WINDOW_SIZE=1920x1080)
dirs=(--offline --data-dir "$tmp/data" --config-dir "$tmp/config" --cache-dir "$tmp/cache")

# user+system CPU seconds and wall seconds of one whole process (its children included).
usage() {
  "${run_env[@]}" /usr/bin/time -f "%U %S %e" -o "$tmp/time" "$@" >/dev/null 2>&1 || true
  tail -n 1 "$tmp/time" | awk '{ printf "%.3f %.3f\n", $1 + $2, $3 }' # after a "Command exited" line
}
# Idle cost in % of one core: the long run less the short one (the same start-up in both).
idle_percent() { # short and long runs' "cpu wall" lines
  awk -v s="$1" -v l="$2" 'BEGIN { split(s, a, " "); split(l, b, " ");
    cpu = b[1] - a[1]; wall = b[2] - a[2]; if (wall <= 0) wall = 1e-9; if (cpu < 0) cpu = 0;
    printf "%.2f %.2f %.2f\n", 100 * cpu / wall, cpu, wall }'
}
report() { printf '%-40s %6.1f %% of one core (%.2f CPU s in %.2f s)\n' "$1:" $2; }

# The peer's picture: the first menu as our window draws it.
printf 'screenshot %s\n' "$tmp/menu.png" >"$tmp/shot.script"
"${run_env[@]}" "$host" "${dirs[@]}" --script "$tmp/shot.script" >/dev/null 2>&1
[ -s "$tmp/menu.png" ] || { echo "no screenshot of the first menu" >&2; exit 1; }

frames=$((60 * (1 + idle)))
printf 'frames %s\n' 60 >"$tmp/short.script"
printf 'frames %s\n' "$frames" >"$tmp/long.script"
peer() { usage timeout -s INT "$1" ffplay -hide_banner -loglevel quiet -nostats -an -noborder -x 1920 -y 1080 "$tmp/menu.png"; }

echo "first menu, untouched for $idle s, Xvfb 1920x1080, $(nproc) cores:"
ours=$(idle_percent "$(usage "$host" "${dirs[@]}" --frames 60)" "$(usage "$host" "${dirs[@]}" --frames "$frames")")
ffplay_idle=$(idle_percent "$(peer 1)" "$(peer $((1 + idle)))")
uncapped=$(idle_percent "$(usage "$host" "${dirs[@]}" --script "$tmp/short.script")" \
  "$(usage "$host" "${dirs[@]}" --script "$tmp/long.script")")
report "quillmere (capped, unchanged skipped)" "$ours"
report "ffplay, the same menu as a picture" "$ffplay_idle"
report "quillmere drawing every frame" "$uncapped"
awk -v a="$ours" -v p="$ffplay_idle" -v u="$uncapped" 'BEGIN { split(a, x, " "); split(p, y, " "); split(u, z, " ");
  if (y[1] > 0) printf "ratio quillmere / ffplay: %.2f\n", x[1] / y[1];
  if (x[1] > 0) printf "ratio every frame / capped: %.0f\n", z[1] / x[1] }'
