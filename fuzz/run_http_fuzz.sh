#!/usr/bin/env bash
# Builds the HTTP response reader fuzz target with clang (libFuzzer, address and undefined
# behaviour sanitizers) and runs it for a bounded time. Usage: run_http_fuzz.sh [SECONDS] [WORKDIR]
# Exit status is libFuzzer's: non-zero when it found a crash (the reproducer is in WORKDIR).
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${2:-${TMPDIR:-/tmp}/qm-http-fuzz}"
mkdir -p "$work/corpus"
cxx="${CXX_FUZZ:-clang++-14}"

sources=(
  "$root/fuzz/http_response_fuzz.cpp"
  "$root/media/response.cpp"
  "$root/media/header_map.cpp"
  "$root/platform/net/buffered_reader.cpp"
  "$root/platform/core/log.cpp"
)
"$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "${sources[@]}" -o "$work/http_response_fuzz"

# Seeds: one of each body form, so the fuzzer starts past the status line.
seed() { printf "$2" > "$work/corpus/$1"; }
seed sized '\x05HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello'
seed sized-file '\x01HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello'
seed chunked '\x04HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\nX-T: 1\r\n\r\n'
seed chunked-file '\x03HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n5\r\nhello\r\n0\r\n\r\n'
seed nolength '\x01HTTP/1.0 404 Not Found\r\nServer: x\r\n\r\nbody'

cd "$work"
exec ./http_response_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=300000 -print_final_stats=1 corpus
