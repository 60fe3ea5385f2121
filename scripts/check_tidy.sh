#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy on the C++ sources a change touches: those
# changed since BASE (default: the commit before HEAD, or QM_TIDY_BASE), and for a changed header
# the source file of the same name. Any finding fails the check. Needs a configured build folder
# for its compile commands; configures build/ when there is none.
# Usage: scripts/check_tidy.sh [BASE]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
tidy="${CLANG_TIDY:-clang-tidy-14}"
base="${1:-${QM_TIDY_BASE:-HEAD~1}}"
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "tidy: no commit $base to compare with; nothing to check"
  exit 0
fi
mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" -- 'app/*' 'media/*' 'push/*' 'framework/*' \
  'platform/*' 'host/*' 'plugins/*')
sources=()
for f in "${changed[@]}"; do
  case "$f" in
    *.cpp) sources+=("$f") ;;
    *.h) [ -f "${f%.h}.cpp" ] && sources+=("${f%.h}.cpp") ;;
  esac
done
mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u | sed '/^$/d')
if [ ${#sources[@]} -eq 0 ]; then
  echo "tidy: no C++ source changed since $base"
  exit 0
fi
build="$here/build"
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# clang cannot read GCC's precompiled headers: the same commands without them.
commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
python3 - "$build/compile_commands.json" "$commands/compile_commands.json" <<'PY'
import json, shlex, sys
entries = json.load(open(sys.argv[1]))
for e in entries:
    args, out, skip = shlex.split(e["command"]), [], False
    for i, a in enumerate(args):
        if skip:
            skip = False
        elif a == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
            skip = True
        elif a != "-Winvalid-pch":
            out.append(a)
    e["command"] = shlex.join(out)
json.dump(entries, open(sys.argv[2], "w"))
PY
echo "tidy: ${#sources[@]} source files changed since $base"
printf '%s\n' "${sources[@]}" |
  xargs -P "${QM_JOBS:-$(nproc)}" -n 4 "$tidy" -p "$commands" --quiet 2>/dev/null
echo "tidy: no findings"
