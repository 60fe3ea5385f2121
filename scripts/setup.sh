#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quillmere 360 needs.
# Non-interactive; installs only what is missing and refreshes the package lists only then.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config git
  libsqlite3-dev sqlite3
  libssl-dev openssl
  libcurl4-openssl-dev curl
  nlohmann-json3-dev libglm-dev liburiparser-dev
  libturbojpeg0-dev libjpeg-dev libstb-dev libjpeg-turbo-progs
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
  libmosquitto-dev mosquitto mosquitto-clients
  iproute2 # ip: the push test that brings a network namespace's link up after the launch
  libespeak-ng-dev espeak-ng-data espeak-ng # speech; the command is the peer of its benchmark
  libcpp-httplib-dev libtinygltf-dev
  assimp-utils # the peer loader of the explorers benchmark
  mpv # a peer player of the window video benchmark
  libgtest-dev libgmock-dev libbenchmark-dev
  nginx xvfb xauth libgl1-mesa-dri
  xfonts-base # the X server's fonts, which the window's dialogs (SDL's message box) are drawn in
  clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
  python3
  nodejs npm chromium # the teacher's console (tools/console.sh) and its test in the browser
  dpkg-dev file help2man desktop-file-utils
  lintian appstream binutils # the package's checks; strip for the package
)

missing=()
for p in "${PACKAGES[@]}"; do
  # A Node.js installed from elsewhere (NodeSource's nodejs carries its own npm, and conflicts
  # with Debian's npm package) serves as well as Debian's.
  case "$p" in
    nodejs) command -v node >/dev/null 2>&1 && continue ;;
    npm) command -v npm >/dev/null 2>&1 && continue ;;
  esac
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is installed"
  # The console's npm packages, exactly as locked.
  bash "$here/tools/console.sh" deps
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
# nginx's package starts a system service on port 80; the tests run their own instances.
if command -v systemctl >/dev/null 2>&1; then $SUDO systemctl disable --now nginx >/dev/null 2>&1 || true; fi
$SUDO service nginx stop >/dev/null 2>&1 || true
$SUDO service mosquitto stop >/dev/null 2>&1 || true
bash "$here/tools/console.sh" deps
