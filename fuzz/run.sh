#!/usr/bin/env bash
# Builds every fuzz target (clang, libFuzzer, address and undefined-behaviour sanitizers) and
# runs each for a bounded time: first the saved regression inputs of fuzz/regressions/NAME/, once
# each, then fuzzing from a corpus seeded by fuzz/seeds/NAME/ and the tree's files its source
# names. Usage: fuzz/run.sh [SECONDS_EACH] [TARGET...]   (default QM_FUZZ_SECONDS or 20)
# A crash stops the run with libFuzzer's status; the reproducer is left in the target's work
# folder (QM_FUZZ_WORK, default $TMPDIR/qm-fuzz/NAME): add it to fuzz/regressions/NAME/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-${QM_FUZZ_SECONDS:-20}}"
shift || true
work="${QM_FUZZ_WORK:-${TMPDIR:-/tmp}/qm-fuzz}"

bash "$root/scripts/build.sh" fuzz fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$root"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

for name in "${targets[@]}"; do
  src="$root/fuzz/$name.cpp"
  exe="$root/build-fuzz/fuzz/$name"
  dir="$work/$name"
  mkdir -p "$dir/corpus"
  seeds=()
  [ -d "$root/fuzz/seeds/$name" ] && seeds+=("$root/fuzz/seeds/$name"/*)
  for pattern in $(sed -n 's|^// fuzz-seeds: ||p' "$src"); do
    for f in "$root"/$pattern; do [ -f "$f" ] && seeds+=("$f"); done
  done
  for f in "${seeds[@]}"; do cp "$f" "$dir/corpus/$(sha1sum < "$f" | cut -c1-16)"; done
  if [ -d "$root/fuzz/regressions/$name" ] && [ -n "$(ls -A "$root/fuzz/regressions/$name")" ]; then
    echo "--- $name: regression inputs"
    "$exe" "$root/fuzz/regressions/$name"/*
  fi
  options=$(sed -n 's|^// fuzz-options: ||p' "$src")
  dict=()
  [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")
  echo "--- $name: ${seconds} s from ${#seeds[@]} seeds"
  set +e
  # shellcheck disable=SC2086
  (cd "$dir" && "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "${dict[@]}" $options corpus > "$dir/log" 2>&1)
  status=$?
  set -e
  grep -v '^#[0-9]' "$dir/log" | tail -25
  [ "$status" -eq 0 ] || { echo "fuzz target $name failed (status $status); see $dir"; exit "$status"; }
done
