#!/usr/bin/env bash
# The teacher's console beside the push broker: console/server.mjs (Debian's nodejs) serving the
# console page over HTTPS with the local content server's certificate and piping the page's
# MQTT-over-WebSocket connections to the broker's TLS listener.
#
#   tools/console.sh deps    installs the console's npm packages exactly as locked (npm ci)
#   tools/console.sh build   makes the page's script bundle (console/dist/console.bundle.js)
#   tools/console.sh start   builds when needed, starts the server, prints the console's address
#   tools/console.sh stop    stops it (nothing to do is fine)
#
# QM_CONSOLE_DIR       state: pid file and log (default build/console)
# QM_CONSOLE_PORT      HTTPS port on 127.0.0.1 (default 47380)
# QM_CONSOLE_LIFETIME  seconds after which the server stops by itself (default 0: until stopped)
# QM_PUSH_BROKER_PORT  the broker's TLS port on localhost (default 48883, as tools/push_broker.sh)
# QM_CONTENT_SERVER_DIR  the content server's state: its certificate, key and authority
# QM_CONTENT_PACK_DIR  the content pack (default build/content-pack)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
console=$repo/console
state=${QM_CONSOLE_DIR:-$repo/build/console}
port=${QM_CONSOLE_PORT:-47380}
lifetime=${QM_CONSOLE_LIFETIME:-0}
broker_port=${QM_PUSH_BROKER_PORT:-48883}
certs=${QM_CONTENT_SERVER_DIR:-$repo/build/content-server}
pack=${QM_CONTENT_PACK_DIR:-$repo/build/content-pack}

die() {
  echo "console.sh: $*" >&2
  exit 1
}
port_ok() { [[ $1 =~ ^[0-9]+$ ]] && [ "$1" -ge 1 ] && [ "$1" -le 65535 ]; }

deps() {
  command -v npm >/dev/null || die "npm is not installed (scripts/setup.sh installs it)"
  # Again only when the lock file changed since the last install.
  if ! cmp -s "$console/package-lock.json" "$console/node_modules/.quillmere-lock.json"; then
    (cd "$console" && npm ci --no-audit --no-fund --loglevel=error) || die "npm ci failed"
    cp "$console/package-lock.json" "$console/node_modules/.quillmere-lock.json"
  fi
}

build() {
  deps
  (cd "$console" && npm run --silent build) || die "the console's bundle could not be made"
}

pid_of_ours() {
  local pid
  pid=$(cat "$state/console.pid" 2>/dev/null) || return 1
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$console/server.mjs" || return 1
  echo "$pid"
}

stop() {
  local pid
  pid=$(pid_of_ours) || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    [ -e "/proc/$pid" ] || break
    sleep 0.1
  done
  rm -f "$state/console.pid"
}

start() {
  port_ok "$port" || die "bad port: $port"
  port_ok "$broker_port" || die "bad broker port: $broker_port"
  [[ $lifetime =~ ^[0-9]+$ ]] || die "bad lifetime: $lifetime"
  [ -s "$certs/server.pem" ] && [ -s "$certs/server.key" ] || die "no certificate in $certs (start the content server first)"
  [ -s "$console/dist/console.bundle.js" ] && [ "$console/dist/console.bundle.js" -nt "$console/src/console.js" ] || build
  stop
  mkdir -p "$state"
  QM_CONSOLE_PORT=$port QM_CONSOLE_LIFETIME=$lifetime QM_CONSOLE_CERT=$certs/server.pem QM_CONSOLE_KEY=$certs/server.key \
    QM_CONSOLE_CA=$certs/ca.pem QM_CONSOLE_BROKER=localhost:$broker_port QM_CONSOLE_PACK=$pack \
    setsid node "$console/server.mjs" >"$state/console.log" 2>&1 </dev/null &
  echo $! >"$state/console.pid"
  for _ in $(seq 50); do
    if grep -q "^console: https://" "$state/console.log" 2>/dev/null; then
      echo "https://localhost:$port/"
      return 0
    fi
    pid_of_ours >/dev/null || break
    sleep 0.1
  done
  cat "$state/console.log" >&2
  stop
  die "the console did not come up on 127.0.0.1:$port"
}

case "${1:-}" in
  deps) deps ;;
  build) build ;;
  start) start ;;
  stop) stop ;;
  *)
    echo "usage: $0 deps | build | start | stop" >&2
    exit 2
    ;;
esac
