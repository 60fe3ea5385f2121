#!/usr/bin/env bash
# Run in a network namespace of its own (unshare -rn) by push_end_to_end_test.cpp: the broker
# listens in it on 10.77.0.1, the end of a virtual link whose other end is in a namespace within
# for the application. That end is down when the headless application starts (no network: no
# route to the broker) and comes up 2 s later. Exit 0 when the device registered; the
# application's log goes to standard output.
#   push_late_network.sh HOST_EXE SOURCE_DIR WORK_DIR
set -euo pipefail
exe=$1 src=$2 work=$3/late-network
port=1883 # the namespace's own: every port is free
mkdir -p "$work"
ip link set lo up
ip link add qm-broker type veth peer name qm-device
ip addr add 10.77.0.1/24 dev qm-broker
ip link set qm-broker up
QM_PUSH_BIND=10.77.0.1 QM_PUSH_PORT=$port bash "$src/tools/push_broker.sh" configure "$work/broker" >/dev/null
timeout 60 mosquitto -c "$work/broker/mosquitto.conf" 2>"$work/broker.log" &
broker=$!
# The application's namespace, held open by a sleeping process.
unshare -n sleep 60 &
device=$!
trap 'kill "$broker" "$device" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/10.77.0.1/$port") 2>/dev/null && break
  sleep 0.1
done
ip link set qm-device netns "$device"
in_device() { nsenter -t "$device" -n "$@"; }
in_device ip link set lo up
in_device ip addr add 10.77.0.2/24 dev qm-device
printf 'wait-log push: device registered\n' >"$work/wait.script"
status=0
in_device "$exe" --headless -v --script "$work/wait.script" --data-dir "$work/data" --config-dir "$work/config" \
  --cache-dir "$work/cache" --content-url https://127.0.0.1:1/quillmere360/ \
  --set "PushBrokerUrl=mqtt://10.77.0.1:$port" >"$work/app.log" 2>&1 &
app=$!
sleep 2
in_device ip link set qm-device up
wait "$app" || status=$?
cat "$work/app.log"
exit "$status"
