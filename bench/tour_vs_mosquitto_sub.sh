#!/usr/bin/env bash
# A teacher's 20 clicks reaching a class of 30 and of 300 simulated devices on one mosquitto
# (configured by tools/push_broker.sh, plain on a free loopback port): the application's tour
# plugin against `mosquitto_sub` receivers, in one run (bench/tour_click_bench.cpp). Prints per
# size the time from the click to the command on the last device (median and p99 over the
# clicks), the broker's CPU per click and its memory, and the ratios ours / mosquitto_sub.
# Usage: bench/tour_vs_mosquitto_sub.sh [BUILD_DIR] [--benchmark_filter=...]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build}
shift || true
bench="$build/bench/tour_click_bench"
[ -x "$bench" ] || { echo "no $bench; build the target tour_click_bench first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qm-tour-bench.XXXXXX")
broker_pid=""
cleanup() {
  [ -n "$broker_pid" ] && kill "$broker_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
QM_PUSH_PORT=$port bash "$repo/tools/push_broker.sh" configure "$work/broker"
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
timeout 600 mosquitto -c "$work/broker/mosquitto.conf" 2>"$work/broker.log" &
broker_pid=$!
sleep 0.2
broker_pid=$(pgrep -P "$broker_pid" mosquitto || echo "$broker_pid") # the broker itself, not timeout
for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
echo "broker: mosquitto $(mosquitto -h 2>/dev/null | head -n1 | awk '{print $3}') on 127.0.0.1:$port; load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

password=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["password"])' "$work/broker/sender.json")
QM_BENCH_BROKER="mqtt://127.0.0.1:$port" QM_BENCH_PASSWORD=$password QM_BENCH_BROKER_PID=$broker_pid \
  "$bench" --benchmark_counters_tabular=true --benchmark_out="$work/result.json" --benchmark_out_format=json "$@" >&2

python3 - "$work/result.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
by = {}
for r in runs:
    name, n = r["name"].split("/")[0].removeprefix("BM_Tour"), int(r["name"].split("/")[1])
    by.setdefault(n, {})[name] = r
print("\ndevices  receiver       last p50 ms  last p99 ms  broker CPU ms/click  broker RSS MiB")
for n in sorted(by):
    for name in ("Ours", "MosquittoSub"):
        r = by[n].get(name)
        if not r or "last_p50_ms" not in r:
            print(f"{n:>7}  {name:<14}{(r or {}).get('error_message', 'no result')}")
            continue
        print(f"{n:>7}  {name:<14}{r['last_p50_ms']:>11.2f} {r['last_p99_ms']:>12.2f} {r['broker_cpu_ms_per_click']:>20.2f}"
              f" {r['broker_rss_MiB']:>15.1f}")
    o, s = by[n].get("Ours", {}), by[n].get("MosquittoSub", {})
    if "last_p50_ms" in o and "last_p50_ms" in s:
        ratio = lambda k: o[k] / s[k] if s[k] else float("nan")
        print(f"{n:>7}  ratio ours/sub{ratio('last_p50_ms'):>11.2f} {ratio('last_p99_ms'):>12.2f}"
              f" {ratio('broker_cpu_ms_per_click'):>20.2f}")
PY
