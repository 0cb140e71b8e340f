#!/usr/bin/env bash
# Builds every fuzz target with clang and runs each for a short time on its
# seed corpus (tests/data/<format>). Usage: scripts/fuzz-smoke.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
bash scripts/setup.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVTL_FUZZ=ON -DVTL_TESTS=OFF -DVTL_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)"
shopt -s nullglob
targets=(build-fuzz/bin/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets" >&2
  exit 1
fi
failed=0
for t in "${targets[@]}"; do
  name=$(basename "$t")
  format=${name#fuzz_}
  corpus=$(mktemp -d)
  [ -d "tests/data/$format" ] && find "tests/data/$format" -type f -size -64k -exec cp {} "$corpus/" \;
  echo "== $name for ${seconds}s"
  if ! "$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
      -artifact_prefix="$corpus/" "$corpus" >"$corpus.log" 2>&1; then
    echo "fuzz: $name failed" >&2
    tail -40 "$corpus.log" >&2
    failed=1
  fi
  rm -rf "$corpus" "$corpus.log"
done
exit $failed
