#!/usr/bin/env bash
# Times whole conversions by `vtl convert` against ImageMagick on the same
# large BMP inputs, BMP to BMP and BMP to PNG, in one run, and prints the
# median of several runs of each and the ratio vtl / ImageMagick.
# Usage: bench/convert/run.sh [build-folder]   (RUNS=5 SIZE=4000x3000)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${RUNS:-5}
size=${SIZE:-4000x3000}
width=${size%x*}
height=${size#*x}
im=convert-im6.q16

if [ ! -x "$build/bin/vtl" ] || [ ! -x "$build/bin/mksamples" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j 8 >/dev/null
fi
vtl=$build/bin/vtl
if [ ! -f "$build/bin/VTLBMP.so" ]; then
  echo "bench: $build/bin/VTLBMP.so is missing; nothing to time" >&2
  exit 1
fi
command -v "$im" >/dev/null || { echo "bench: $im is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The inputs, written by ImageMagick: 24-bit and 8-bit palette, uncompressed.
"$build/bin/mksamples" --rgb "$width" "$height" "$work/picture.ppm"
"$im" "$work/picture.ppm" -compress None BMP3:"$work/rgb24.bmp"
"$im" "$work/picture.ppm" -type palette -colors 256 -compress None BMP3:"$work/pal8.bmp"

# Milliseconds one command takes.
time_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "bench: failed: $*" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# bench NAME INPUT OUTPUT-EXTENSION IM-OUTPUT-PREFIX
bench() {
  local name=$1 in=$2 ext=$3 prefix=$4 i ours theirs
  ours=$(for i in $(seq "$runs"); do time_ms "$vtl" convert "$in" "$work/vtl.$ext"; done | median)
  theirs=$(for i in $(seq "$runs"); do time_ms "$im" "$in" "$prefix$work/im.$ext"; done | median)
  awk -v n="$name" -v a="$ours" -v b="$theirs" \
    'BEGIN { printf "%-22s %10d %10d %8.2f\n", n, a, b, (b > 0 ? a / b : 0) }'
}

echo "vtl convert against $im, ${width}x${height}, median of $runs runs (ms)"
printf "%-22s %10s %10s %8s\n" conversion vtl imagemagick ratio
bench "bmp24 -> bmp" "$work/rgb24.bmp" bmp "BMP3:"
bench "bmp24 -> png" "$work/rgb24.bmp" png ""
bench "bmp8 -> bmp" "$work/pal8.bmp" bmp "BMP3:"
bench "bmp8 -> png" "$work/pal8.bmp" png ""
