#!/usr/bin/env bash
# Sets up, builds and runs the application on its built-in content: a content pack made on
# this machine is served over HTTPS on loopback by a local server with its own certificate
# authority, which the application trusts through --ca-file (all checks stay on). With a
# display it opens the window; without one (or with --headless) it plays the guided tour
# headless and prints what is on screen. The server stops when the application ends.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
bash scripts/build.sh release quillmere make_content_pack

QM_CONTENT_PACK_EXE="$here/build/tools/make_content_pack" bash tools/make_content_pack.sh "$here/build/content-pack" >&2
server=$(bash tools/content_server.sh start "$here/build/content-pack")
content_url=$(sed -n 1p <<<"$server")
ca_file=$(sed -n 2p <<<"$server")
trap 'bash tools/content_server.sh stop >/dev/null 2>&1 || true' EXIT
echo "content server: $content_url" >&2

state="$here/build/run-state"
mkdir -p "$state"
args=(--scene assets/scenes/main.json --data-dir "$state/data" --config-dir "$state/config" --cache-dir "$state/cache"
      --content-url "$content_url" --ca-file "$ca_file")
if [ -n "${DISPLAY:-}" ] && [ "${1:-}" != "--headless" ]; then
  build/host/quillmere "${args[@]}"
else
  [ -n "${DISPLAY:-}" ] || echo "no display: playing the guided tour headless" >&2
  build/host/quillmere --headless --script assets/scripts/tour.script "${args[@]}"
fi
