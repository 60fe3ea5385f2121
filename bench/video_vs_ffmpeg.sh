#!/usr/bin/env bash
# Decodes one H.264 360° clip made by ffmpeg through the video plugin and with ffmpeg itself, in
# the same run on the same file, as whole cold processes alternating (QM_BENCH_RUNS each, default
# 5), and prints the medians of wall time, CPU time and peak memory, with the CPU ratio to
# `ffmpeg -f null -` (decode only). Also ffmpeg with `-pix_fmt rgb24` (decode and convert to RGB);
# the plugin takes every picture into its texture on the calling thread, converted to RGB or
# as the decoder's YUV planes (what the window's renderer and the headless host take).
# Usage: bench/video_vs_ffmpeg.sh [build directory] [WIDTHxHEIGHT]   (default: build 1920x960)
set -euo pipefail
build=${1:-build}
size=${2:-1920x960}
fps=30
seconds=10
bench="$build/bench/video_decode_bench"
[ -x "$bench" ] || { echo "no $bench; build the video_decode_bench target first" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
clip="$tmp/clip.mp4"
# Film grain keeps the bit rate nearer a camera's than a flat test card's.
ffmpeg -hide_banner -loglevel error -f lavfi -i "testsrc2=size=$size:rate=$fps,noise=alls=6:allf=t" \
  -t "$seconds" -c:v libx264 -preset veryfast -pix_fmt yuv420p "$clip"
pictures=$((fps * seconds))
echo "clip: $(stat -c %s "$clip") bytes, $size, $pictures pictures, H.264 (libx264)"

spawn="$build/bench/cold_spawn"
[ -x "$spawn" ] || { echo "no $spawn; build the cold_spawn target first" >&2; exit 2; }
runs=${QM_BENCH_RUNS:-5}
ffmpeg -hide_banner -loglevel error -i "$clip" -f null - # warm the file cache
# Whole cold processes, alternating, each through cold_spawn: "wall_ms cpu_ms peak_kib" a line.
measure() { "$spawn" "$@" 2>&1 >/dev/null | awk '/^cold_spawn/ { print $2, $3, $4 }' | tail -1; }
for f in ffmpeg ffmpeg_rgb rgb planes; do : >"$tmp/$f"; done
for _ in $(seq "$runs"); do
  measure ffmpeg -hide_banner -loglevel error -i "$clip" -f null - >>"$tmp/ffmpeg"
  measure ffmpeg -hide_banner -loglevel error -i "$clip" -pix_fmt rgb24 -f null - >>"$tmp/ffmpeg_rgb"
  for planes in 0 1; do
    QM_BENCH_VIDEO="$clip" QM_BENCH_FPS="$fps" QM_BENCH_ITERATIONS=1 \
      measure "$bench" --benchmark_filter="BM_PluginDecode/planes:$planes/" >>"$tmp/$([ $planes = 1 ] && echo planes || echo rgb)"
  done
done
median() { sort -n -k"$2" "$1" | awk -v k="$2" '{ v[NR] = $k } END { print v[int((NR + 1) / 2)] }'; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); medians of $runs whole processes each, alternating"
printf '%-38s %9s %9s %10s %9s\n' "" "wall ms" "CPU ms" "peak MiB" "CPU / ffmpeg -f null"
base_cpu=$(median "$tmp/ffmpeg" 2)
for row in "ffmpeg -f null:ffmpeg" "ffmpeg -pix_fmt rgb24 -f null:ffmpeg_rgb" \
  "plugin, RGB into the texture:rgb" "plugin, YUV planes (window, headless):planes"; do
  label=${row%%:*} file=$tmp/${row##*:}
  awk -v w="$(median "$file" 1)" -v c="$(median "$file" 2)" -v m="$(median "$file" 3)" -v b="$base_cpu" -v l="$label" \
    'BEGIN { printf "%-38s %9.1f %9.1f %10.1f %9.2f\n", l, w, c, m / 1024, c / b }'
done
