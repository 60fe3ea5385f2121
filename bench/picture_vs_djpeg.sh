#!/usr/bin/env bash
# Decodes one 4096x2048 JPEG made by ffmpeg with our picture decoder and with djpeg, in the same
# run on the same file, and prints both times and their ratio (ours / djpeg; below 1 is faster).
# djpeg is timed per process (start, read, decode, write PPM to /dev/null), with the same
# integer DCT TurboJPEG uses by default; ours is the in-process decode into a texture.
# Usage: bench/picture_vs_djpeg.sh [build directory]   (default: build)
set -euo pipefail
build=${1:-build}
bench="$build/bench/picture_decode_bench"
[ -x "$bench" ] || { echo "no $bench; build the picture_decode_bench target first" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pano="$tmp/pano.jpeg"
# A test pattern with film grain, so that the entropy is closer to a photograph's than a flat card.
ffmpeg -loglevel error -f lavfi -i "testsrc2=size=4096x2048:rate=1,noise=alls=20:allf=t" \
  -frames:v 1 -q:v 3 -pix_fmt yuvj420p "$pano"
echo "picture: $(stat -c %s "$pano") bytes, 4096x2048"

runs=30
djpeg -dct int -outfile /dev/null "$pano" # warm the cache
start=$(date +%s%N)
for _ in $(seq "$runs"); do djpeg -dct int -outfile /dev/null "$pano"; done
end=$(date +%s%N)
djpeg_ms=$(awk -v ns=$((end - start)) -v n="$runs" 'BEGIN { printf "%.2f", ns / n / 1e6 }')

# CSV columns: name,iterations,real_time,cpu_time,time_unit,...
ours_ms=$(QM_BENCH_JPEG="$pano" "$bench" --benchmark_format=csv 2>/dev/null |
  awk -F, '/BM_DecodePanoramaJpeg/ { printf "%.2f", $3 }')
[ -n "$ours_ms" ] || { echo "the benchmark gave no figure" >&2; exit 1; }

echo "djpeg:          $djpeg_ms ms per picture ($runs runs)"
echo "PictureDecoder: $ours_ms ms per picture"
awk -v a="$ours_ms" -v b="$djpeg_ms" 'BEGIN { printf "ratio ours/djpeg: %.2f\n", a / b }'
