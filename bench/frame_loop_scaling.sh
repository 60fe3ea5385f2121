#!/usr/bin/env bash
# The frame loop's cost against the number of components (1k, 10k, 100k), from
# bench/frame_loop_bench: time per frame, the ratio to the 10k run (goal: 100k at most 11x 10k,
# that is linear) and the heap allocations per frame (goal: 0).
# Usage: bench/frame_loop_scaling.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
bench="$build/bench/frame_loop_bench"
[ -x "$bench" ] || { echo "no $bench; build the target frame_loop_bench first" >&2; exit 2; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$bench" --benchmark_filter=PerFrame --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, sys
runs = [r for r in json.load(open(sys.argv[1]))["benchmarks"] if r.get("aggregate_name") == "median"]
table = {}
for r in runs:
    name, n, _ = r["run_name"].split("/")
    table.setdefault(name, {})[int(n)] = r
print(f"{'case':<28}{'components':>11}{'us/frame':>11}{'x 10k':>8}{'allocs/frame':>14}")
for name, rows in table.items():
    base = rows[10000]["real_time"]
    for n in sorted(rows):
        r = rows[n]
        print(f"{name.removeprefix('BM_'):<28}{n:>11}{r['real_time']:>11.1f}{r['real_time'] / base:>8.2f}{r['allocs/frame']:>14.1f}")
PY
