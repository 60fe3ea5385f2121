#!/usr/bin/env bash
# Configures and builds one flavour of the project: scripts/build.sh [release|asan|tsan|fuzz] [targets...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
flavour="${1:-release}"
shift || true
jobs="${QM_JOBS:-$(nproc)}"
case "$flavour" in
  release) dir="$here/build"; args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG") ;;
  asan) dir="$here/build-asan"; args=(-DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=address -DQM_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1") ;;
  tsan) dir="$here/build-tsan"; args=(-DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=thread -DQM_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1") ;;
  # The fuzz targets (fuzz/run.sh runs them); clang, so the tree must build with it too.
  fuzz) dir="$here/build-fuzz"; args=(-DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=fuzz -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1") ;;
  *) echo "unknown build flavour $flavour" >&2; exit 2 ;;
esac
# QM_CMAKE_ARGS: further settings for the configure step (the test command's long run uses it).
# shellcheck disable=SC2086
cmake -S "$here" -B "$dir" -G Ninja "${args[@]}" ${QM_CMAKE_ARGS:-} >/dev/null
ninja -C "$dir" -j "$jobs" "$@"
