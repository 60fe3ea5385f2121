#!/usr/bin/env bash
# The push service's broker for demos, tests and schools: mosquitto with the access list the
# service relies on, a login for the sender made here and never built in, and sessions kept on
# disk so that a restart loses no queued notification.
#
#   tools/push_broker.sh configure DIR   writes DIR/mosquitto.conf, DIR/acl, DIR/passwd and the
#                                        sender's credentials DIR/sender.json (owner-only)
#   tools/push_broker.sh start           for scripts/run.sh: TLS on 127.0.0.1 with a certificate
#                                        from the local content server's authority; prints the
#                                        broker address, then the sender's credentials file
#   tools/push_broker.sh stop            stops it (nothing to do is fine)
#
# configure reads: QM_PUSH_PORT (a plain listener), QM_PUSH_TLS_PORT with QM_PUSH_TLS_CERT and
# QM_PUSH_TLS_KEY (a TLS listener), QM_PUSH_CA_FILE (the authority the sender trusts),
# QM_PUSH_BIND (listen address, default 127.0.0.1), QM_PUSH_APP_KEYS (the application keys
# whose devices may log in, separated by spaces; default the application's built-in key),
# QM_PUSH_STATE_DIR (where the sessions and queued notifications are kept, default DIR).
# start reads: QM_PUSH_BROKER_DIR (default build/push-broker), QM_PUSH_BROKER_PORT (default
# 48883), QM_CONTENT_SERVER_DIR (where the content server keeps its authority).
#
# Access: a device logs in with its application key as name and password (no secret: it tells
# the application's devices from any other client, which the broker refuses) and its token as
# client id; it reads only its own topic and its application's broadcast and writes only its own
# data. Only the sender's login writes notifications and reads every device's data. In a guided
# tour (tour/CODE/...) only the sender's login, the teacher's console, writes the command; a
# device writes only its own presence and view direction.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

die() {
  echo "push_broker.sh: $*" >&2
  exit 1
}

port_ok() { [[ $1 =~ ^[0-9]+$ ]] && [ "$1" -ge 1 ] && [ "$1" -le 65535 ]; }

# The application's built-in key (push/push_settings.h); a school that sets its own PushAppKey
# names it in QM_PUSH_APP_KEYS.
default_app_key=a8c3e0b7d19f6e2a5b4d
# Seconds between saves of the sessions to disk while the broker runs; it saves on a clean stop too.
autosave_seconds=30

configure() {
  local dir=$1 bind=${QM_PUSH_BIND:-127.0.0.1} keys=${QM_PUSH_APP_KEYS:-$default_app_key}
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  [[ $dir =~ ^[A-Za-z0-9._/@+=,-]+$ ]] || die "unsupported characters in the path: $dir"
  local store=${QM_PUSH_STATE_DIR:-$dir}
  mkdir -p "$store"
  store=$(cd "$store" && pwd)
  [[ $store =~ ^[A-Za-z0-9._/@+=,-]+$ ]] || die "unsupported characters in the path: $store"
  [[ $bind =~ ^[0-9A-Za-z.:]+$ ]] || die "bad listen address: $bind"
  local key
  for key in $keys; do
    # A login name and a topic level both: no ":", "/", "+", "#", nor the sender's name.
    [[ $key =~ ^[A-Za-z0-9._-]{1,128}$ ]] && [ "$key" != sender ] || die "bad application key: $key"
  done
  local url=""
  {
    echo "# Made by tools/push_broker.sh"
    echo "per_listener_settings false"
    # Devices log in with their application key; the access list keys what they may do on their
    # client id. A client without a login is refused.
    echo "allow_anonymous false"
    echo "password_file $dir/passwd"
    echo "acl_file $dir/acl"
    # Started as root, mosquitto would drop to a user that may not read these files.
    echo "user $(id -un)"
    echo "log_dest stderr"
    echo "log_type error"
    echo "log_type warning"
    echo "max_keepalive 300"
    # Notifications are small; a device's queue holds a school term's worth.
    echo "max_packet_size 65536"
    echo "max_queued_messages 1000"
    echo "persistent_client_expiration 30d"
    # Sessions, their queued notifications and the devices' retained data survive a restart.
    echo "persistence true"
    echo "persistence_location $store/"
    echo "autosave_interval $autosave_seconds"
    if [ -n "${QM_PUSH_PORT:-}" ]; then
      port_ok "$QM_PUSH_PORT" || die "bad port: $QM_PUSH_PORT"
      echo "listener $QM_PUSH_PORT $bind"
      url="mqtt://$bind:$QM_PUSH_PORT"
    fi
    if [ -n "${QM_PUSH_TLS_PORT:-}" ]; then
      port_ok "$QM_PUSH_TLS_PORT" || die "bad port: $QM_PUSH_TLS_PORT"
      [ -r "${QM_PUSH_TLS_CERT:-}" ] && [ -r "${QM_PUSH_TLS_KEY:-}" ] || die "the TLS listener needs QM_PUSH_TLS_CERT and QM_PUSH_TLS_KEY"
      echo "listener $QM_PUSH_TLS_PORT $bind"
      echo "certfile $QM_PUSH_TLS_CERT"
      echo "keyfile $QM_PUSH_TLS_KEY"
      echo "tls_version tlsv1.2"
      url="mqtts://localhost:$QM_PUSH_TLS_PORT"
    fi
  } >"$dir/mosquitto.conf"
  [ -n "$url" ] || die "no listener: set QM_PUSH_PORT or QM_PUSH_TLS_PORT"

  # Patterns, not topic lines, for the devices: a session the broker restores from its file after
  # a restart is held to the patterns alone until its device connects again.
  cat >"$dir/acl" <<'ACL'
# Devices: %u is the login, the application key; %c the client id, the device token.
pattern read velmora/%u/broadcast
pattern read velmora/%u/devices/%c/notify
pattern write velmora/%u/devices/%c/data
# A guided tour: every device reads its class's command and writes only its own presence and
# view direction, under its client id for the tour.
pattern read tour/+/command
pattern write tour/+/devices/%c/presence
pattern write tour/+/devices/%c/direction

user sender
topic write velmora/+/devices/+/notify
topic write velmora/+/broadcast
topic read velmora/+/devices/+/data
# The teacher's console logs in as the sender: it alone writes a class's command.
topic readwrite tour/+/command
topic read tour/+/devices/+/presence
topic read tour/+/devices/+/direction
ACL

  local password
  password=$(openssl rand -hex 24)
  (
    umask 077
    rm -f "$dir/passwd"
    # On standard input, so the password never shows in the process list.
    printf '%s\n%s\n' "$password" "$password" | mosquitto_passwd -c "$dir/passwd" sender >/dev/null 2>&1
    for key in $keys; do
      printf '%s\n%s\n' "$key" "$key" | mosquitto_passwd "$dir/passwd" "$key" >/dev/null 2>&1
    done
    local ca=""
    [ -n "${QM_PUSH_CA_FILE:-}" ] && ca=$(cd "$(dirname "$QM_PUSH_CA_FILE")" && pwd)/$(basename "$QM_PUSH_CA_FILE")
    printf '{"broker": "%s", "username": "sender", "password": "%s", "caFile": "%s"}\n' "$url" "$password" "$ca" >"$dir/sender.json"
  ) || die "could not make the sender's login"
}

state=${QM_PUSH_BROKER_DIR:-$repo/build/push-broker}
pid_of_ours() {
  local pid
  pid=$(cat "$state/mosquitto.pid" 2>/dev/null) || return 1
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$state/mosquitto.conf" || return 1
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
  rm -f "$state/mosquitto.pid"
}

start() {
  local port=${QM_PUSH_BROKER_PORT:-48883}
  local ca_dir=${QM_CONTENT_SERVER_DIR:-$repo/build/content-server}
  port_ok "$port" || die "bad port: $port"
  [ -s "$ca_dir/ca.pem" ] && [ -s "$ca_dir/ca.key" ] || die "no certificate authority in $ca_dir (start the content server first)"
  stop
  mkdir -p "$state"
  state=$(cd "$state" && pwd)
  if ! { [ -s "$state/broker.pem" ] && openssl verify -CAfile "$ca_dir/ca.pem" "$state/broker.pem" >/dev/null 2>&1 &&
    openssl x509 -checkend 86400 -noout -in "$state/broker.pem" >/dev/null; }; then
    (umask 077 && openssl ecparam -name prime256v1 -genkey -noout -out "$state/broker.key")
    openssl req -new -key "$state/broker.key" -out "$state/broker.csr" -subj "/CN=localhost" 2>/dev/null
    printf '%s\n' "subjectAltName=DNS:localhost,IP:127.0.0.1" "basicConstraints=CA:FALSE" \
      "keyUsage=critical,digitalSignature" "extendedKeyUsage=serverAuth" >"$state/broker.ext"
    openssl x509 -req -in "$state/broker.csr" -CA "$ca_dir/ca.pem" -CAkey "$ca_dir/ca.key" \
      -set_serial "0x$(openssl rand -hex 8)" -days 825 -sha256 -extfile "$state/broker.ext" \
      -out "$state/broker.pem" 2>/dev/null
    rm -f "$state/broker.csr" "$state/broker.ext"
  fi
  QM_PUSH_PORT="" QM_PUSH_TLS_PORT=$port QM_PUSH_TLS_CERT=$state/broker.pem QM_PUSH_TLS_KEY=$state/broker.key \
    QM_PUSH_CA_FILE=$ca_dir/ca.pem QM_PUSH_STATE_DIR="" configure "$state"
  echo "pid_file $state/mosquitto.pid" >>"$state/mosquitto.conf"
  mosquitto -d -c "$state/mosquitto.conf" 2>"$state/mosquitto.log" || { cat "$state/mosquitto.log" >&2; die "mosquitto could not start"; }
  for _ in $(seq 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "mqtts://localhost:$port"
      echo "$state/sender.json"
      return 0
    fi
    sleep 0.1
  done
  stop
  die "mosquitto did not come up on 127.0.0.1:$port; see $state/mosquitto.log"
}

case "${1:-}" in
  configure)
    [ $# -eq 2 ] || die "usage: $0 configure DIR"
    configure "$2"
    ;;
  start) start ;;
  stop) stop ;;
  *)
    echo "usage: $0 configure DIR | start | stop" >&2
    exit 2
    ;;
esac
