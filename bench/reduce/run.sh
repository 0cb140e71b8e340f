#!/usr/bin/env bash
# Color reduction to 16 and 256 colors by vtl and by ImageMagick on one
# photo-like picture (a seeded plasma, softened), printed side by side: mean
# error to the source and time. A measurement, not a test.
# Usage: bench/reduce/run.sh [build-folder] [picture.ppm]   (SIZE=1024x768)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
size=${SIZE:-1024x768}
im=convert-im6.q16
command -v "$im" >/dev/null || { echo "bench: $im is missing" >&2; exit 1; }
if [ ! -x "$build/bin/bench_reduce" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j 8 --target bench_reduce dithertables_data >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
picture=${2:-}
if [ -z "$picture" ]; then
  picture=$work/plasma.ppm
  "$im" -size "$size" -seed 7 plasma:fractal -blur 0x1.5 -depth 8 "ppm:$picture"
fi
"$build/bin/bench_reduce" "$picture" "$build/data"
