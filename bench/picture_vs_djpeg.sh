#!/usr/bin/env bash
# Opens one 4096x2048 JPEG with our engine and with djpeg, in the same run on the same file, and
# prints the times and the ratios (ours / djpeg; below 1 is faster). Two cases of ours:
#   decode        PictureDecoder on the bytes in memory (what a fetch's texture() does);
#   fetch+decode  what the application does to open a stored panorama: a web fetch of the
#                 "file://" path on the transfer pool, waited for, then texture().
# djpeg is timed per process (start, read, decode, write PPM to /dev/null), with the same
# integer DCT TurboJPEG uses by default. Then whole cold processes side by side (bench/cold_runs.py,
# alternating, pinned to QM_BENCH_CPUS, default 2,3): `quillmere picture FILE`, which opens the
# file as the application opens a stored panorama (web fetch of "file://" on a transfer worker,
# decoded there) and prints its size, against `djpeg -dct int -outfile /dev/null FILE`.
# Usage: bench/picture_vs_djpeg.sh [build directory] [JPEG]
#   build directory  default: build
#   JPEG             a 4096x2048 picture, e.g. one of tools/make_content_pack.sh's; default: one
#                    made by ffmpeg (a test pattern with grain) with a restart marker at the start
#                    of every row of MCUs, as the content pack's pictures have (jpegtran's lossless
#                    rewrite); djpeg decodes the same file
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-build}")
bench="$build/bench/picture_decode_bench"
exe="$build/host/quillmere"
spawn=${QM_COLD_SPAWN:-$build/bench/cold_spawn}
for f in "$bench" "$exe" "$spawn"; do
  [ -x "$f" ] || { echo "no $f; build quillmere, picture_decode_bench and cold_spawn first" >&2; exit 2; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ -n "${2:-}" ]; then
  pano=$(realpath "$2")
  [ -r "$pano" ] || { echo "cannot read $2" >&2; exit 2; }
else
  pano="$tmp/pano.jpeg"
  # A test pattern with film grain, so that the entropy is closer to a photograph's than a flat card.
  ffmpeg -loglevel error -f lavfi -i "testsrc2=size=4096x2048:rate=1,noise=alls=20:allf=t" \
    -frames:v 1 -q:v 3 -pix_fmt yuvj420p "$tmp/plain.jpeg"
  jpegtran -restart 1 -optimize -copy all -outfile "$pano" "$tmp/plain.jpeg"
fi
echo "picture: $pano, $(stat -c %s "$pano") bytes, $(ffprobe -v error -select_streams v:0 \
  -show_entries stream=width,height -of csv=s=x:p=0 "$pano")"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

runs=30
djpeg -dct int -outfile /dev/null "$pano" # warm the cache
start=$(date +%s%N)
for _ in $(seq "$runs"); do djpeg -dct int -outfile /dev/null "$pano"; done
end=$(date +%s%N)
djpeg_ms=$(awk -v ns=$((end - start)) -v n="$runs" 'BEGIN { printf "%.2f", ns / n / 1e6 }')

# CSV columns: name,iterations,real_time,cpu_time,time_unit,...
QM_BENCH_JPEG="$pano" "$bench" --benchmark_format=csv 2>/dev/null >"$tmp/result.csv"
# Names carry the options ("BM_X/min_time:2.000").
figure() { awk -F, -v name="$1" '{ n = $1; gsub(/"/, "", n); sub(/\/.*/, "", n) } n == name { printf "%.2f", $3 }' "$tmp/result.csv"; }
decode_ms=$(figure BM_DecodePanoramaJpeg)
fetch_ms=$(figure BM_FetchAndDecodePanoramaFile)
[ -n "$decode_ms" ] && [ -n "$fetch_ms" ] || { echo "the benchmark gave no figure:" >&2; cat "$tmp/result.csv" >&2; exit 1; }

echo "djpeg:                 $djpeg_ms ms per picture ($runs runs)"
echo "PictureDecoder:        $decode_ms ms per picture"
echo "WebFetch + texture():  $fetch_ms ms per picture"
awk -v a="$decode_ms" -v f="$fetch_ms" -v b="$djpeg_ms" \
  'BEGIN { printf "ratio decode/djpeg:       %.2f\nratio fetch+decode/djpeg: %.2f\n", a / b, f / b }'

echo
QM_BENCH_CPUS=${QM_BENCH_CPUS:-2,3} QM_COLD_SPAWN="$spawn" python3 "$repo/bench/cold_runs.py" --runs "${QM_BENCH_RUNS:-11}" \
  --goal 1.1 --title "== one panorama opened by a whole cold process" \
  --case "open $(basename "$pano")" "$exe picture $pano" "djpeg -dct int -outfile /dev/null $pano"
