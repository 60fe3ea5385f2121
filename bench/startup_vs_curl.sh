#!/usr/bin/env bash
# Fixed costs of a whole cold process, side by side with the tools a person would use instead:
#   fetch small file     `quillmere fetch` of a 6-byte file against `curl`, over HTTP and over
#                        HTTPS with the same CA file (goals: wall time <= 1.2x curl's, peak
#                        memory <= curl's + 4 MiB);
#   headless first frame `quillmere --headless --frames 1 --offline` of the default scene,
#                        against the start of an interpreter that does nothing, `python3 -c pass`
#                        (the system's /usr/bin/python3: a python3 of a virtual environment or
#                        pyenv may import packages at start), goal <= 1.2x;
#   parallel transfers   N files of 1 MiB at once, N = 1, 4, 12 and 32, by `quillmere fetch`
#                        with N URLs against `curl --parallel --parallel-max N`, over HTTP and
#                        HTTPS (the scaling table; goal for twelve over HTTPS: <= 1.0x curl).
# Medians of cold processes (bench/cold_runs.py), ours and curl's alternating, on the cores in
# QM_BENCH_CPUS (default 2,3). nginx serves the files from a temporary directory on loopback.
# Usage: bench/startup_vs_curl.sh [BUILD_DIR] [RUNS]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-build}")
runs=${2:-11}
exe="$build/host/quillmere"
spawn=${QM_COLD_SPAWN:-$build/bench/cold_spawn}
for f in "$exe" "$spawn"; do [ -x "$f" ] || { echo "no $f; build quillmere and cold_spawn first" >&2; exit 2; }; done
export QM_BENCH_CPUS=${QM_BENCH_CPUS:-2,3} QM_COLD_SPAWN="$spawn"

bench_work_dir startup-bench
mkdir -p "$work/www" "$work/tmp" "$work/out" "$work/home"
printf 'hola!\n' > "$work/www/small.txt"
for i in $(seq 0 31); do head -c 1048576 /dev/urandom > "$work/www/f$i.bin"; done
bench_tls_certs "$work"
port=$(free_port); tls_port=$(free_port)
user_line=$(nginx_user_line)
cat > "$work/nginx.conf" <<CONF
daemon off; worker_processes 2; $user_line
pid $work/nginx.pid; error_log $work/error.log warn;
events { worker_connections 256; }
http {
  access_log off; sendfile on; default_type application/octet-stream; keepalive_requests 1000;
  $(nginx_temp_paths "$work")
  server {
    listen 127.0.0.1:$port; listen 127.0.0.1:$tls_port ssl;
    ssl_certificate $work/leaf.pem; ssl_certificate_key $work/leaf.key;
    root $work/www;
  }
}
CONF
bench_nginx "$work" "http://127.0.0.1:$port/small.txt"
http="http://127.0.0.1:$port"; https="https://localhost:$tls_port"
echo "nginx on $port (http) and $tls_port (https); $(nproc) cores, pinned to $QM_BENCH_CPUS"

# The headless run keeps its state in the temporary directory, as a first start would.
headless="$exe --headless --frames 1 --offline --data-dir $work/home/d --config-dir $work/home/c --cache-dir $work/home/k"
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
python3 "$repo/bench/cold_runs.py" --runs "$runs" --title "== start-up" \
  --case "fetch 6 B http" "$exe fetch $http/small.txt $work/out/a" "curl -sf -o $work/out/b $http/small.txt" \
  --case "fetch 6 B https" "$exe fetch --ca-file $work/ca.pem $https/small.txt $work/out/a" \
         "curl -sf --cacert $work/ca.pem -o $work/out/b $https/small.txt" \
  --case "headless first frame" "$headless" "$python -c pass"

cases=()
for scheme in http https; do
  for n in 1 4 12 32; do
    base=$http; tls=(); curl_tls=()
    [ "$scheme" = https ] && { base=$https; tls=(--ca-file "$work/ca.pem"); curl_tls=(--cacert "$work/ca.pem"); }
    ours="$exe fetch ${tls[*]} --output-dir $work/out"; theirs="curl -sf ${curl_tls[*]} --parallel --parallel-max $n --output-dir $work/out"
    for i in $(seq 0 $((n - 1))); do ours+=" $base/f$i.bin"; theirs+=" -O $base/f$i.bin"; done
    cases+=(--case "$n x 1 MiB $scheme" "$ours" "$theirs")
  done
done
python3 "$repo/bench/cold_runs.py" --runs "$runs" --title "== parallel transfers (scaling)" "${cases[@]}"
