#!/usr/bin/env bash
# Packs the framework sample's remote bundle (assets/bundles/sample_planet) into
# OUTDIR/SamplePlanet.qmbundle, beside a content pack the local content server serves:
#
#   tools/make_sample_bundle.sh OUTDIR
#
# QM_PACK_BUNDLE_EXE: use this pack_asset_bundle instead of building one (tests do).
# QM_TOOLS_BUILD_DIR: where to build it (default build/tools in the repository).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
outdir=$1
exe=${QM_PACK_BUNDLE_EXE:-}
if [ -z "$exe" ]; then
  build=${QM_TOOLS_BUILD_DIR:-$repo/build/tools}
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$repo" -B "$build" -G Ninja -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF >/dev/null
  fi
  ninja -C "$build" pack_asset_bundle >/dev/null
  exe=$build/tools/pack_asset_bundle
fi
mkdir -p "$outdir"
exec "$exe" -C "$repo/assets/bundles/sample_planet" -o "$outdir/SamplePlanet.qmbundle" planet.json planet.png spin.clip.json
