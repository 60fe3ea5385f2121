#!/usr/bin/env bash
# Checks every C++ file of the tree against the repository's .clang-format. Strict: any file
# clang-format would change fails the check. Lenient: such files are listed and the check passes
# (for a tree not yet formatted as a whole). Usage: scripts/check_format.sh [--lenient|--strict]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
mode="${1:---lenient}"
format="${CLANG_FORMAT:-clang-format-14}"
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')
unformatted=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! "$format" --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then unformatted+=("$f"); fi
done
if [ ${#unformatted[@]} -eq 0 ]; then
  echo "format: all ${#files[@]} files follow .clang-format"
  exit 0
fi
echo "format: ${#unformatted[@]} of ${#files[@]} files differ from .clang-format (fix: $format -i --style=file FILE)"
printf '  %s\n' "${unformatted[@]:0:20}"
[ "$mode" = "--strict" ] && exit 1
exit 0
