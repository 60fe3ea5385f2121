#!/usr/bin/env bash
# Twelve panorama pictures fetched at once by the application (its video library's downloads on
# the transfer pool) and by `curl --parallel --parallel-max 12`, the same files from the same
# local content server (tools/content_server.sh, HTTPS with its own CA), in one run; prints the
# wall-time ratio ours / curl with the CPU ratio and peak memory (goals: at most 1.2x curl's wall
# time and 2x its CPU time, at most 64 MiB).
# Usage: bench/pictures_vs_curl.sh [BUILD_DIR] [PACK_DIR]
#   BUILD_DIR  where bench/picture_download_bench was built (default: build)
#   PACK_DIR   a content pack (tools/make_content_pack.sh makes one; default: made here at the
#              real size, 4096x2048 pictures, in a temporary directory)
# The server's state and the downloads live in a temporary directory removed at the end; the
# server stops with this script, and by itself after ten minutes should the script die.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build}
bench="$build/bench/picture_download_bench"
[ -x "$bench" ] || { echo "no $bench; build the target picture_download_bench first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qm-pictures-bench.XXXXXX")
export QM_CONTENT_SERVER_DIR="$work/server" QM_CONTENT_SERVER_LIFETIME=600
QM_CONTENT_SERVER_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
export QM_CONTENT_SERVER_PORT
cleanup() {
  bash "$repo/tools/content_server.sh" stop || true
  rm -rf "$work"
}
trap cleanup EXIT

pack=${2:-}
if [ -z "$pack" ]; then
  pack="$work/pack"
  exe=$build/tools/make_content_pack
  [ -x "$exe" ] && export QM_CONTENT_PACK_EXE=$exe
  echo "making the content pack in $pack ..." >&2
  bash "$repo/tools/make_content_pack.sh" "$pack" >&2
fi
[ -s "$pack/Earth2.jpeg" ] || { echo "no content pack in $pack" >&2; exit 2; }

mapfile -t served < <(bash "$repo/tools/content_server.sh" start "$pack")
base=${served[0]}
ca=${served[1]}
mkdir -p "$work/out"
echo "server: $base; twelve pictures, $(du -cb "$pack"/*.jpeg | tail -n 1 | cut -f1) bytes," \
  "$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=s=x:p=0 "$pack/Earth2.jpeg") each"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

QM_BENCH_BASE="$base" QM_BENCH_CA="$ca" QM_BENCH_OUT="$work/out" QM_BENCH_MANIFEST="$pack/manifest.json" \
  "$bench" --benchmark_counters_tabular=true --benchmark_out="$work/result.json" --benchmark_out_format=json

python3 - "$work/result.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
print("\ncase                           wall ms ours / curl   time ours/curl   CPU ours/curl   peak RSS MiB ours / curl")
for r in runs:
    name = r["name"].split("/")[0].removeprefix("BM_")
    if "time_ratio" not in r:
        print(f"{name:<31}{r.get('error_message', 'no result')}")
        continue
    print(f"{name:<31}{r['ms_ours']:>8.1f} / {r['ms_curl']:<8.1f}{r['time_ratio']:>12.3f}{r['cpu_ratio']:>16.3f}"
          f"{r['rss_MiB_ours']:>14.1f} / {r['rss_MiB_curl']:.1f}")
PY
