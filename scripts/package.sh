#!/usr/bin/env bash
# Makes the Debian package of Quillmere 360 for a school's computers: installs what is missing,
# builds the release flavour (the program, its modules, icons and man page) and packs its
# installation with CPack: the binaries stripped and their run-time dependencies read by
# dpkg-shlibdeps as debhelper does (packaging/debian_binaries.cmake), the changelog dated by the
# last commit (or SOURCE_DATE_EPOCH). Then checks it with lintian (any error,
# warning or information not in packaging/lintian-overrides fails). Prints the package's path on
# the last line of standard output.
#
#   scripts/package.sh [OUTDIR]      (default build/deb)
#
# Install it with: sudo apt install ./quillmere_VERSION_ARCH.deb
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
out="${1:-$here/build/deb}"
bash scripts/setup.sh >&2
bash scripts/build.sh release >&2
mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -f "$out"/quillmere_*.deb
cpack --config "$here/build/CPackConfig.cmake" -G DEB -B "$out" >&2
deb=$(ls "$out"/quillmere_*.deb)
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends >&2
lintian --display-info --fail-on error,warning,info --tag-display-limit 0 "$deb" >&2
echo "$deb"
