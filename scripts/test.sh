#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, the whole suite again under
# AddressSanitizer + UndefinedBehaviorSanitizer, the thread suites under ThreadSanitizer, and
# the fuzz targets for a bounded time. Any failure or sanitizer report fails the run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
jobs="${QM_JOBS:-$(nproc)}"
export QM_JOBS="$jobs"
start=$(date +%s)
stage() { echo; echo "=== $* ($(( $(date +%s) - start )) s)"; }

stage "build"
bash scripts/build.sh release
stage "tests"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300

stage "address and undefined-behaviour sanitizers: build"
bash scripts/build.sh asan
stage "address and undefined-behaviour sanitizers: tests"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp" \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 600

stage "thread sanitizer: build"
tsan_targets=()
all_targets=$(ninja -C build -t targets all)
for t in test_platform test_media test_framework test_plugins test_app test_integration; do
  if grep -q "^$t:" <<<"$all_targets"; then tsan_targets+=("$t"); fi
done
bash scripts/build.sh tsan quillmere "${tsan_targets[@]}"
stage "thread sanitizer: thread suites"
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
  ctest --test-dir build-tsan -j "$jobs" --output-on-failure --timeout 600 --no-tests=error -R 'Threads\.'

for fuzz in fuzz/run_*.sh; do
  [ -f "$fuzz" ] || continue
  stage "fuzz: $fuzz"
  bash "$fuzz"
done
stage "all tests passed"
