#!/usr/bin/env bash
# A local content server for demos and tests: nginx serving a content pack over HTTPS only, on
# 127.0.0.1, under /quillmere360/, with a certificate from a local CA made here at first start.
#
#   tools/content_server.sh start OUTDIR   prints the content base URL, then the CA file to trust
#   tools/content_server.sh stop           stops it (nothing to do is fine)
#   tools/content_server.sh url            prints the base URL of the running server
#
# QM_CONTENT_SERVER_DIR       state: CA, certificate, nginx config, logs (default build/content-server)
# QM_CONTENT_SERVER_PORT      TCP port on 127.0.0.1 (default 47360)
# QM_CONTENT_SERVER_LIFETIME  seconds after which the server stops by itself (default 0: until stopped)
# The CA key stays in the state directory; it is never part of the repository (build/ is ignored).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
state=${QM_CONTENT_SERVER_DIR:-$repo/build/content-server}
port=${QM_CONTENT_SERVER_PORT:-47360}
lifetime=${QM_CONTENT_SERVER_LIFETIME:-0}

die() {
  echo "content_server.sh: $*" >&2
  exit 1
}

[[ $port =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] || die "bad port: $port"
[[ $lifetime =~ ^[0-9]+$ ]] || die "bad lifetime: $lifetime"
mkdir -p "$state"
state=$(cd "$state" && pwd)
conf=$state/nginx.conf
base_url="https://localhost:$port/quillmere360/"

# The master's pid when our nginx (started with our config) is running.
running_pid() {
  local pid
  pid=$(cat "$state/nginx.pid" 2>/dev/null) || return 1
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$conf" || return 1
  echo "$pid"
}

stop_watchdog() {
  local pid
  pid=$(cat "$state/watchdog.pid" 2>/dev/null) || return 0
  if [[ $pid =~ ^[0-9]+$ ]] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q content-server-watchdog; then
    # It leads its own process group (setsid): this ends its sleep as well.
    kill -- "-$pid" 2>/dev/null || true
  fi
  rm -f "$state/watchdog.pid"
}

stop() {
  stop_watchdog
  local pid
  if ! pid=$(running_pid); then
    rm -f "$state/serving"
    return 0
  fi
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    [ -e "/proc/$pid" ] || break
    sleep 0.1
  done
  [ -e "/proc/$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -f "$state/serving" "$state/nginx.pid"
}

make_certificates() {
  if [ ! -s "$state/ca.key" ] || [ ! -s "$state/ca.pem" ]; then
    (umask 077 && openssl ecparam -name prime256v1 -genkey -noout -out "$state/ca.key")
    openssl req -x509 -new -key "$state/ca.key" -out "$state/ca.pem" -days 3650 -sha256 \
      -subj "/CN=Quillmere 360 local content CA" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
    rm -f "$state/server.pem"
  fi
  if [ -s "$state/server.pem" ] && [ -s "$state/server.key" ] &&
    openssl verify -CAfile "$state/ca.pem" "$state/server.pem" >/dev/null 2>&1 &&
    openssl x509 -checkend 86400 -noout -in "$state/server.pem" >/dev/null; then
    return 0
  fi
  (umask 077 && openssl ecparam -name prime256v1 -genkey -noout -out "$state/server.key")
  openssl req -new -key "$state/server.key" -out "$state/server.csr" -subj "/CN=localhost" 2>/dev/null
  printf '%s\n' "subjectAltName=DNS:localhost,IP:127.0.0.1" "basicConstraints=CA:FALSE" \
    "keyUsage=critical,digitalSignature" "extendedKeyUsage=serverAuth" >"$state/server.ext"
  openssl x509 -req -in "$state/server.csr" -CA "$state/ca.pem" -CAkey "$state/ca.key" \
    -set_serial "0x$(openssl rand -hex 8)" -days 825 -sha256 -extfile "$state/server.ext" \
    -out "$state/server.pem" 2>/dev/null
  rm -f "$state/server.csr" "$state/server.ext"
}

write_config() {
  local root=$1 user=""
  # A root master would hand its workers to "nobody", who may not be able to read the pack.
  [ "$(id -u)" = 0 ] && user="user root;"
  mkdir -p "$state/tmp"
  cat >"$conf" <<CONF
daemon on;
worker_processes 1;
$user
pid "$state/nginx.pid";
error_log "$state/error.log" warn;
events { worker_connections 256; }
http {
  access_log "$state/access.log";
  types { image/jpeg jpeg; video/mp4 mp4; text/plain txt; }
  default_type application/octet-stream;
  sendfile on;
  keepalive_timeout 5s;
  client_body_temp_path "$state/tmp/body";
  proxy_temp_path "$state/tmp/proxy";
  fastcgi_temp_path "$state/tmp/fastcgi";
  uwsgi_temp_path "$state/tmp/uwsgi";
  scgi_temp_path "$state/tmp/scgi";
  server {
    listen 127.0.0.1:$port ssl;
    server_name localhost;
    ssl_certificate "$state/server.pem";
    ssl_certificate_key "$state/server.key";
    ssl_protocols TLSv1.2 TLSv1.3;
    # Plain HTTP sent to this port gets no answer at all: the connection is closed.
    error_page 497 = @plain;
    location @plain { return 444; }
    # Clients that keep copies (the framework's remote pictures) revalidate them every time.
    location /quillmere360/ { alias "$root/"; add_header Cache-Control "no-cache"; }
    location / { return 404; }
  }
}
CONF
}

start() {
  local outdir=$1
  [ -d "$outdir" ] || die "no content pack folder: $outdir"
  local root
  root=$(cd "$outdir" && pwd -P)
  # The path goes into nginx's config; refuse what could change its meaning there.
  [[ $root =~ ^[A-Za-z0-9._/@+=,-]+$ ]] || die "unsupported characters in the pack's path: $root"
  if running_pid >/dev/null && [ "$(cat "$state/serving" 2>/dev/null)" = "$port $root" ]; then
    echo "$base_url"
    echo "$state/ca.pem"
    return 0
  fi
  stop
  make_certificates
  write_config "$root"
  if ! nginx -p "$state" -e "$state/error.log" -c "$conf" >"$state/nginx.out" 2>&1; then
    echo "content_server.sh: nginx could not start on 127.0.0.1:$port:" >&2
    cat "$state/nginx.out" >&2
    tail -n 5 "$state/error.log" >&2 2>/dev/null || true
    exit 1
  fi
  local pid=""
  for _ in $(seq 50); do
    pid=$(running_pid) && break
    sleep 0.1
  done
  [ -n "$pid" ] || die "nginx did not come up; see $state/error.log"
  echo "$port $root" >"$state/serving"
  if [ "$lifetime" -gt 0 ]; then
    setsid bash -c 'sleep "$1"; tr "\0" " " <"/proc/$2/cmdline" 2>/dev/null | grep -qF -- "$3" && kill -TERM "$2"' \
      content-server-watchdog "$lifetime" "$pid" "$conf" </dev/null >/dev/null 2>&1 &
    echo $! >"$state/watchdog.pid"
  fi
  # Ready when a TLS request with our CA gets an answer.
  for _ in $(seq 50); do
    if curl -s -o /dev/null --max-time 2 --cacert "$state/ca.pem" "${base_url}test.txt"; then
      echo "$base_url"
      echo "$state/ca.pem"
      return 0
    fi
    sleep 0.1
  done
  stop
  die "nginx started but does not answer over TLS on $base_url; see $state/error.log"
}

case "${1:-}" in
  start)
    [ $# -eq 2 ] || die "usage: $0 start OUTDIR"
    start "$2"
    ;;
  stop)
    stop
    ;;
  url)
    running_pid >/dev/null || die "not running"
    port=$(cut -d' ' -f1 "$state/serving")
    echo "https://localhost:$port/quillmere360/"
    ;;
  *)
    echo "usage: $0 start OUTDIR | stop | url" >&2
    exit 2
    ;;
esac
