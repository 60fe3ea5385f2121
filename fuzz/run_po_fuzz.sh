#!/usr/bin/env bash
# Builds the translation catalogue reader's fuzz target with clang (libFuzzer, address and
# undefined behaviour sanitizers) and runs it for a bounded time. Usage: run_po_fuzz.sh [SECONDS] [WORKDIR]
# Exit status is libFuzzer's: non-zero when it found a crash (the reproducer is in WORKDIR).
set -euo pipefail
seconds="${1:-20}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${2:-${TMPDIR:-/tmp}/qm-po-fuzz}"
mkdir -p "$work/corpus"
cxx="${CXX_FUZZ:-clang++-14}"

"$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$root/fuzz/po_reader_fuzz.cpp" "$root/framework/po_reader.cpp" -o "$work/po_reader_fuzz"

# Seeds: the shipped catalogues, and one of each line form the reader knows.
cp "$root"/assets/resources/Languages/*.po "$work/corpus/" 2>/dev/null || true
seed() { printf '%s' "$2" > "$work/corpus/$1"; }
seed forms $'# comment\nmsgid ""\nmsgstr ""\n"Header: x\\n"\n\nmsgid "a"\nmsgstr "b"\nmsgid ""\n"c"\n"d"\nmsgstr ""\n"e\\"f"\n"g\\nh"\n'
seed crlf $'msgid "a"\r\nmsgstr "b"\r\n'
seed refused $'msgid "a\nmsgstr b\n"\n'

# The words and escapes of the layout, so mutations reach past the keyword tests.
printf '%s\n' '"msgid "' '"msgstr "' '"msgid \x22\x22"' '"msgstr \x22\x22"' '"\x5c\x22"' '"\x5cn"' '"\x0d\x0a"' > "$work/po.dict"

cd "$work"
exec ./po_reader_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -print_final_stats=1 -dict=po.dict corpus
