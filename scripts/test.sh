#!/usr/bin/env bash
# Builds and runs every test: a Release build, then a Debug build with
# AddressSanitizer and UndefinedBehaviorSanitizer. Usage: scripts/test.sh [release|asan|all]
set -euo pipefail
cd "$(dirname "$0")/.."
which=${1:-all}
jobs=$(nproc)

bash scripts/setup.sh

run_config() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600
}

if [ "$which" = release ] || [ "$which" = all ]; then
  echo "== Release build and tests"
  run_config build -DCMAKE_BUILD_TYPE=Release
fi
if [ "$which" = asan ] || [ "$which" = all ]; then
  echo "== Debug build with sanitizers and tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_config build-asan -DCMAKE_BUILD_TYPE=Debug -DVTL_SANITIZE=ON -DVTL_BENCH=OFF
fi
