#!/usr/bin/env bash
# Builds the push payload fuzz target with clang (libFuzzer, address and undefined behaviour
# sanitizers) and runs it for a bounded time. Usage: run_push_fuzz.sh [SECONDS] [WORKDIR]
# Exit status is libFuzzer's: non-zero when it found a crash (the reproducer is in WORKDIR).
set -euo pipefail
seconds="${1:-20}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${2:-${TMPDIR:-/tmp}/qm-push-fuzz}"
mkdir -p "$work/corpus"
cxx="${CXX_FUZZ:-clang++-14}"

sources=(
  "$root/fuzz/push_payload_fuzz.cpp"
  "$root/push/push_payload.cpp"
  "$root/platform/core/json_read.cpp"
)
"$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "${sources[@]}" -o "$work/push_payload_fuzz"

# Seeds: a notification and a beacon, so the fuzzer starts inside the members it reads.
seed() { printf '%s' "$2" > "$work/corpus/$1"; }
seed notification '{"message":"Hola","info":{"unit":3,"list":[1,2.5,"x",null]},"AppIsRunning":true}'
seed running-number '{"message":null,"info":null,"AppIsRunning":2}'
seed beacon '{"UUID":"b9407f30-f5f8-466e-aff9-25556b57fe6d","Major":7,"Minor":-1}'
seed nested '{"info":{"a":[[[[{"b":[[[]]]}]]]]}}'

cd "$work"
exec ./push_payload_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -print_final_stats=1 corpus
