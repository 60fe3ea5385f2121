#!/usr/bin/env bash
# A stored topic video played in the window (Xvfb, Mesa's software renderer) for N seconds,
# against the players a person would use on the same renderer, `mpv --vo=gpu` and `ffplay`, each
# showing the same clip for the same time in a window of the same size, and against
# `ffmpeg -i CLIP -frames:v FRAMES -f null -` decoding the same pictures, in one run:
# whole cold processes, alternating, medians of the runs; CPU time (user + system) and peak
# memory of each, and their ratio (goals at 1920x1080: at most 0.9x mpv's CPU, 1.0x ffplay's). The window runs as a user has it (`live`: frames at the
# display's rate, unchanged frames not drawn); its figures include its start, the clicks to the
# video and its end. It runs at 1920×1080 and at 320×180: the software renderer draws on the
# CPU, and the small window shows what the playback itself (decoding, hand-off, upload) costs
# once drawing is nearly free, as it is on a GPU.
# Both sides run on the same cores (QM_BENCH_CPUS, a taskset list, default 4-7; Xvfb too): ffmpeg
# picks its decoding threads from the cores it may use, so on all of a large machine's cores it
# holds many more pictures in flight than on a few. Its thread count is printed.
# Usage: bench/window_video_vs_ffmpeg.sh [build directory] [seconds] [WIDTHxHEIGHT]
#        (default: build 10 4096x2048; QM_BENCH_BEFORE: an older build's quillmere, measured in the
#        same run, alternating, for a before/after comparison)
set -euo pipefail
if [ -z "${QM_BENCH_PINNED:-}" ]; then
  exec env QM_BENCH_PINNED=1 taskset -c "${QM_BENCH_CPUS:-4-7}" "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${1:-build}
seconds=${2:-10}
size=${3:-4096x2048}
fps=30
runs=${QM_BENCH_RUNS:-3}
src=$(cd "$(dirname "$0")/.." && pwd)
host=$build/host/quillmere
before=${QM_BENCH_BEFORE:-}
spawn="$build/bench/cold_spawn"
[ -x "$host" ] || { echo "no $host; build the quillmere target first" >&2; exit 2; }
[ -z "$before" ] || [ -x "$before" ] || { echo "no $before" >&2; exit 2; }
[ -x "$spawn" ] || { echo "no $spawn; build the cold_spawn target first" >&2; exit 2; }
[[ $seconds =~ ^[0-9]+$ && $size =~ ^[0-9]+x[0-9]+$ ]] || { echo "bad seconds or size" >&2; exit 2; }
tmp=$(mktemp -d)
bench_xvfb

mkdir -p "$tmp/data"
clip="$tmp/data/VideoEarth.mp4"
# Film grain keeps the bit rate nearer a camera's than a flat test card's; two seconds more than
# are played, so the player never reaches the end.
ffmpeg -hide_banner -loglevel error -f lavfi -i "testsrc2=size=$size:rate=$fps,noise=alls=6:allf=t" \
  -t $((seconds + 2)) -c:v libx264 -preset veryfast -pix_fmt yuv420p "$clip"
frames=$((seconds * fps))
echo "clip: $(stat -c %s "$clip") bytes, $size, H.264 (libx264); $seconds s played = $frames pictures; $(nproc) cores"
printf '%s\n' "click /FirstMenu/TouchModeButton" "frames 1" "click /PlainMenu/Canvas/MainMenu/EarthButton" \
  "click /PlainMenu/MenuEarth/VideoButton" "click /PlainMenu/MenuEarth/VideoPopUp/YesButton" "wait-log Onload" \
  "live $seconds" "quit" >"$tmp/play.script"

# Each prints "cpu_ms peak_kib" from cold_spawn's last line; ours takes the window size and
# the program.
ours() {
  rm -rf "$tmp/config" "$tmp/cache"
  env DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy QM_WINDOW_SIZE="$1" \
    "$spawn" "$2" -v --scene "$src/assets/scenes/main.json" --assets-dir "$src/assets" --script "$tmp/play.script" \
    --data-dir "$tmp/data" --config-dir "$tmp/config" --cache-dir "$tmp/cache" \
    --content-url http://127.0.0.1:9/quillmere360/ 2>"$tmp/ours.err" >/dev/null ||
    { cat "$tmp/ours.err" >&2; exit 1; }
  grep -o 'Window: [0-9]* frames at.*' "$tmp/ours.err" | tail -1 >"$tmp/window-$3.line" || true
  awk '/^cold_spawn/ { print $3, $4 }' "$tmp/ours.err" | tail -1
}
# The players, on the same display and renderer as ours (Mesa's software GL), without sound; mpv
# takes a software renderer only when told (--gpu-sw), through EGL on X.
mpv_run() {
  env DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 "$spawn" mpv --no-config --really-quiet --vo=gpu --gpu-sw --gpu-context=x11egl --hwdec=no \
    --ao=null --no-audio --length="$seconds" --geometry="$1" --no-border "$clip" 2>&1 >/dev/null |
    awk '/^cold_spawn/ { print $3, $4 }' | tail -1
}
ffplay_run() {
  local w=${1%x*} h=${1#*x}
  env DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_RENDER_DRIVER=opengl SDL_AUDIODRIVER=dummy "$spawn" ffplay \
    -hide_banner -loglevel error -autoexit -an -t "$seconds" -x "$w" -y "$h" -noborder "$clip" 2>&1 >/dev/null |
    awk '/^cold_spawn/ { print $3, $4 }' | tail -1
}
peer() {
  "$spawn" ffmpeg -hide_banner -loglevel error -i "$clip" -frames:v "$frames" -f null - 2>&1 >/dev/null |
    awk '/^cold_spawn/ { print $3, $4 }' | tail -1
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Warms the file cache and the libraries, and counts ffmpeg's threads while it decodes.
# It may be done within a second on a few cores: the most threads seen while it runs.
ffmpeg -hide_banner -loglevel error -i "$clip" -frames:v "$frames" -f null - &
ffmpeg_pid=$!
peer_threads=0
while kill -0 "$ffmpeg_pid" 2>/dev/null; do
  n=$(awk '/^Threads:/ { print $2 }' "/proc/$ffmpeg_pid/status" 2>/dev/null || echo 0)
  [ "${n:-0}" -le "$peer_threads" ] || peer_threads=$n
  sleep 0.05
done
wait "$ffmpeg_pid"
echo "cores: $(taskset -pc $$ | sed 's/.*: //') ($(nproc)) for both sides and Xvfb; ffmpeg ran $peer_threads threads"
sizes="1920x1080 320x180"
builds="now"
[ -z "$before" ] || builds="before now"
program() { if [ "$1" = before ]; then echo "$before"; else echo "$host"; fi; }
: >"$tmp/peer.txt"
players="mpv ffplay"
for size in $sizes; do
  for b in $builds; do : >"$tmp/ours-$b-$size.txt"; done
  for p in $players; do : >"$tmp/$p-$size.txt"; done
done
for _ in $(seq "$runs"); do
  for size in $sizes; do
    for b in $builds; do ours "$size" "$(program "$b")" "$b-$size" >>"$tmp/ours-$b-$size.txt"; done
    mpv_run "$size" >>"$tmp/mpv-$size.txt"
    ffplay_run "$size" >>"$tmp/ffplay-$size.txt"
  done
  peer >>"$tmp/peer.txt"
done
peer_cpu=$(awk '{ print $1 }' "$tmp/peer.txt" | median)
peer_kib=$(awk '{ print $2 }' "$tmp/peer.txt" | median)
printf '%-29s CPU %6.0f ms  peak %5.0f MiB   (medians of %d)\n' "ffmpeg -f null:" "$peer_cpu" \
  "$(awk -v k="$peer_kib" 'BEGIN { print k / 1024 }')" "$runs"
for size in $sizes; do
  for b in $builds; do
    cpu=$(awk '{ print $1 }' "$tmp/ours-$b-$size.txt" | median)
    kib=$(awk '{ print $2 }' "$tmp/ours-$b-$size.txt" | median)
    label="window $size"
    [ -z "$before" ] || label="$label, $b"
    awk -v label="$label:" -v oc="$cpu" -v ok="$kib" -v pc="$peer_cpu" -v pk="$peer_kib" 'BEGIN {
      printf "%-29s CPU %6.0f ms  peak %5.0f MiB   CPU ratio %.2f, memory %+.0f MiB\n", label, oc, ok / 1024, oc / pc, (ok - pk) / 1024
    }'
    echo "  last run: $(sed 's/^Window: //' "$tmp/window-$b-$size.line")"
    for p in $players; do
      pc=$(awk '{ print $1 }' "$tmp/$p-$size.txt" | median)
      pk=$(awk '{ print $2 }' "$tmp/$p-$size.txt" | median)
      awk -v name="$p" -v size="$size" -v oc="$cpu" -v ok="$kib" -v pc="$pc" -v pk="$pk" 'BEGIN {
        printf "  %-27s CPU %6.0f ms  peak %5.0f MiB   ours / %s: CPU %.2f, memory %+.0f MiB\n", name " " size ":", pc,
          pk / 1024, name, oc / pc, (ok - pk) / 1024
      }'
    done
  done
done
