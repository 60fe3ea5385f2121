#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, the whole suite again under
# AddressSanitizer + UndefinedBehaviorSanitizer, the thread suites under ThreadSanitizer, and
# the fuzz targets for a bounded time. Any failure or sanitizer report fails the run.
# Usage: scripts/test.sh [--long]
# The normal run is sized for CI (within an hour on two cores). --long fuzzes each target for
# five minutes and raises the kill rounds and the transfer soak tenfold, with room in the
# per-test time limit; each budget can also be set on its own (QM_FUZZ_SECONDS,
# QM_KILL_ROUNDS/QM_KILL_SECONDS, QM_SOAK_RUNS/QM_SOAK_SECONDS).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
long=0
case "${1:-}" in
  --long) long=1 ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--long]" >&2; exit 2 ;;
esac
bash scripts/setup.sh
jobs="${QM_JOBS:-$(nproc)}"
export QM_JOBS="$jobs"
if [ "$long" = 1 ]; then
  export QM_FUZZ_SECONDS="${QM_FUZZ_SECONDS:-300}" QM_KILL_ROUNDS="${QM_KILL_ROUNDS:-1000}"
  export QM_KILL_SECONDS="${QM_KILL_SECONDS:-900}" QM_SOAK_RUNS="${QM_SOAK_RUNS:-500}"
  export QM_SOAK_SECONDS="${QM_SOAK_SECONDS:-1800}" QM_CMAKE_ARGS="-DQM_TEST_TIMEOUT=3600"
else
  export QM_CMAKE_ARGS="-DQM_TEST_TIMEOUT=120"
fi
start=$(date +%s)
stage() { echo; echo "=== $* ($(( $(date +%s) - start )) s)"; }

stage "format"
bash scripts/check_format.sh --strict
bash scripts/check_tidy.sh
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
for t in test_platform test_media test_framework test_plugins test_push test_app test_host test_integration; do
  if grep -q "^$t:" <<<"$all_targets"; then tsan_targets+=("$t"); fi
done
bash scripts/build.sh tsan quillmere "${tsan_targets[@]}"
stage "thread sanitizer: thread suites"
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
  ctest --test-dir build-tsan -j "$jobs" --output-on-failure --timeout 600 --no-tests=error -L '^threads$'

stage "fuzz: build and run every target (${QM_FUZZ_SECONDS:-20} s each)"
bash fuzz/run.sh
for fuzz in fuzz/run_*.sh; do
  [ -f "$fuzz" ] || continue
  stage "fuzz: $fuzz"
  bash "$fuzz"
done
stage "all tests passed"
