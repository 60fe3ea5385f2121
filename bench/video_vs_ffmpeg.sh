#!/usr/bin/env bash
# Decodes one H.264 360° clip made by ffmpeg through the video plugin and with ffmpeg itself, in
# the same run on the same file, and prints pictures per second and their ratio (plugin /
# ffmpeg; above 1 is faster). ffmpeg is timed per process with `-f null -` (decode only) and
# with `-pix_fmt rgb24 -f null -` (decode and convert to RGB, the plugin's work); the plugin
# also takes every picture into its texture on the calling thread.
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

runs=3
time_ffmpeg() { # prints milliseconds per run
  ffmpeg -hide_banner -loglevel error -i "$clip" "$@" -f null - # warm the cache
  local start end
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do ffmpeg -hide_banner -loglevel error -i "$clip" "$@" -f null -; done
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v n="$runs" 'BEGIN { printf "%.1f", ns / n / 1e6 }'
}
ffmpeg_ms=$(time_ffmpeg)
ffmpeg_rgb_ms=$(time_ffmpeg -pix_fmt rgb24)

# CSV columns: name,iterations,real_time,cpu_time,time_unit,...
plugin_ms=$(QM_BENCH_VIDEO="$clip" QM_BENCH_FPS="$fps" "$bench" --benchmark_format=csv 2>/dev/null |
  awk -F, '/BM_PluginDecode/ { printf "%.1f", $3 }')
[ -n "$plugin_ms" ] || { echo "the benchmark gave no figure" >&2; exit 1; }

fps_of() { awk -v ms="$1" -v n="$pictures" 'BEGIN { printf "%.1f", n / (ms / 1000) }'; }
echo "ffmpeg -f null:              $ffmpeg_ms ms per clip ($(fps_of "$ffmpeg_ms") pictures/s, $runs runs)"
echo "ffmpeg -pix_fmt rgb24:       $ffmpeg_rgb_ms ms per clip ($(fps_of "$ffmpeg_rgb_ms") pictures/s)"
echo "plugin (RGB into texture):   $plugin_ms ms per clip ($(fps_of "$plugin_ms") pictures/s)"
awk -v a="$plugin_ms" -v b="$ffmpeg_ms" -v c="$ffmpeg_rgb_ms" \
  'BEGIN { printf "throughput ratio plugin/ffmpeg: %.2f (decode only), %.2f (with RGB)\n", b / a, c / a }'
