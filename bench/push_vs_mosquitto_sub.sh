#!/usr/bin/env bash
# One broadcast to 100, 500 and 2,000 simulated devices on one mosquitto (configured by
# tools/push_broker.sh, plain on a free loopback port): the application's push plugin against
# `mosquitto_sub` receivers, in one run. Prints per size the delivery latency p50/p99/max, the
# broker's CPU time for the broadcast and its memory with the connections, and the ratios ours
# / mosquitto_sub (goal: latency and broker CPU within 1.5x of the peer's).
# Usage: bench/push_vs_mosquitto_sub.sh [BUILD_DIR] [--benchmark_filter=...]
# Scratch (tokens, receivers' output) lives in a temporary directory removed at the end; the
# broker stops with the script, and by itself after ten minutes should the script die.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build}
shift || true
bench="$build/bench/push_broadcast_bench"
[ -x "$bench" ] || { echo "no $bench; build the target push_broadcast_bench first" >&2; exit 2; }

# Tokens are fsynced when made: tmpfs keeps 2,000 of them quick.
scratch=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm
work=$(mktemp -d "$scratch/qm-push-bench.XXXXXX")
broker_pid=""
cleanup() {
  [ -n "$broker_pid" ] && kill "$broker_pid" 2>/dev/null || true
  [ -n "${QM_BENCH_KEEP:-}" ] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
QM_PUSH_PORT=$port bash "$repo/tools/push_broker.sh" configure "$work/broker"
# Each device holds a connection; room for both sets of receivers and the sender.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
timeout 600 mosquitto -c "$work/broker/mosquitto.conf" 2>"$work/broker.log" &
broker_pid=$!
sleep 0.2
broker_pid=$(pgrep -P "$broker_pid" mosquitto || echo "$broker_pid") # the broker itself, not timeout
for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
echo "broker: mosquitto $(mosquitto -h 2>/dev/null | head -n1 | awk '{print $3}') on 127.0.0.1:$port; load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

QM_BENCH_BROKER="mqtt://127.0.0.1:$port" QM_BENCH_CREDENTIALS="$work/broker/sender.json" QM_BENCH_BROKER_PID=$broker_pid \
  QM_BENCH_DIR="$work" "$bench" --benchmark_counters_tabular=true --benchmark_out="$work/result.json" \
  --benchmark_out_format=json "$@" >&2

python3 - "$work/result.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
by = {}
for r in runs:
    name, n = r["name"].split("/")[0].removeprefix("BM_Broadcast"), int(r["name"].split("/")[1])
    by.setdefault(n, {})[name] = r
print("\ndevices  receiver        p50 ms   p99 ms   max ms  broker CPU ms  broker RSS MiB  setup s")
for n in sorted(by):
    for name in ("Ours", "MosquittoSub"):
        r = by[n].get(name)
        if not r or "p50_ms" not in r:
            print(f"{n:>7}  {name:<14}{(r or {}).get('error_message', 'no result')}")
            continue
        print(f"{n:>7}  {name:<14}{r['p50_ms']:>8.2f} {r['p99_ms']:>8.2f} {r['max_ms']:>8.2f} {r['broker_cpu_ms']:>14.1f}"
              f" {r['broker_rss_MiB']:>15.1f} {r['setup_s']:>8.2f}")
    o, s = by[n].get("Ours", {}), by[n].get("MosquittoSub", {})
    if "p50_ms" in o and "p50_ms" in s:
        ratio = lambda k: o[k] / s[k] if s[k] else float("nan")
        print(f"{n:>7}  ratio ours/sub{ratio('p50_ms'):>8.2f} {ratio('p99_ms'):>8.2f} {ratio('max_ms'):>8.2f}"
              f" {ratio('broker_cpu_ms'):>14.2f}")
PY
