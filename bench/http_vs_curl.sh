#!/usr/bin/env bash
# Our HTTP client against curl on one nginx over loopback, in one run, ratios printed.
# Usage: bench/http_vs_curl.sh [BUILD_DIR] [BIG_MIB]
#   BUILD_DIR  where bench/http_client_bench was built (default: build)
#   BIG_MIB    size of the large sized body (default 1024; the chunked body is a quarter of it)
# Needs nginx, openssl and curl. Everything lives in a temporary directory removed at the end.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build="${1:-build}"
big_mib="${2:-1024}"
bench="$build/bench/http_client_bench"
[ -x "$bench" ] || { echo "no $bench; build the target http_client_bench first" >&2; exit 2; }

bench_work_dir http-bench

mkdir -p "$work/www/chunked" "$work/out" "$work/tmp"
echo "making files in $work ..." >&2
head -c "$((big_mib * 1048576))" /dev/urandom > "$work/www/big.bin"
head -c "$((64 * 1048576))" /dev/urandom > "$work/www/mid.bin"
head -c "$((big_mib / 4 * 1048576))" /dev/urandom > "$work/www/chunked/chunk.bin"
for i in $(seq 0 11); do head -c "$((16 * 1048576))" /dev/urandom > "$work/www/part$i.bin"; done

bench_tls_certs "$work"

port="$(free_port)"; tls_port="$(free_port)"
user_line=$(nginx_user_line)
cat > "$work/nginx.conf" <<CONF
daemon off; worker_processes 4; $user_line
pid $work/nginx.pid; error_log $work/error.log warn;
events { worker_connections 256; }
http {
  access_log off; sendfile on; tcp_nopush on; default_type application/octet-stream;
  $(nginx_temp_paths "$work")
  server {
    listen 127.0.0.1:$port; listen 127.0.0.1:$tls_port ssl;
    ssl_certificate $work/leaf.pem; ssl_certificate_key $work/leaf.key;
    root $work/www;
    # Server-side includes drop the length, so nginx sends this folder chunked.
    location /chunked/ { ssi on; ssi_types *; }
  }
}
CONF
bench_nginx "$work" "http://127.0.0.1:$port/mid.bin"

echo "nginx on $port (http) and $tls_port (https); body $big_mib MiB" >&2
QM_BENCH_HTTP="http://127.0.0.1:$port" QM_BENCH_HTTPS="https://localhost:$tls_port" \
QM_BENCH_CA="$work/ca.pem" QM_BENCH_OUT="$work/out" \
  "$bench" --benchmark_counters_tabular=true --benchmark_out="$work/result.json" --benchmark_out_format=json

python3 - "$work/result.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
print("\ncase                      speed ours/curl   CPU ours/curl   peak RSS ours / curl (MiB)")
for r in runs:
    if "speed_ratio" not in r:
        print(f"{r['name']:<26}{r.get('error_message', 'no result')}")
        continue
    print(f"{r['name'].split('/')[0]:<26}{r['speed_ratio']:>10.3f}      {r['cpu_ratio']:>10.3f}      "
          f"{r['rss_MiB_ours']:>8.1f} / {r['rss_MiB_curl']:.1f}")
PY
