#!/usr/bin/env bash
# Times whole conversions by `vtl convert` against ImageMagick on the same
# large BMP inputs, BMP to BMP and BMP to PNG, in one run, and prints the
# median of several runs of each and the ratio vtl / ImageMagick.
# Usage: bench/convert/run.sh [build-folder]   (RUNS=5 SIZE=4000x3000)
set -euo pipefail
cd "$(dirname "$0")/../.."
im=convert-im6.q16
source bench/lib.sh
bench_prepare "${1:-}" VTLBMP "$im"

# The inputs, written by ImageMagick: 24-bit and 8-bit palette, uncompressed.
"$build/bin/mksamples" --rgb "$width" "$height" "$work/picture.ppm"
"$im" "$work/picture.ppm" -compress None BMP3:"$work/rgb24.bmp"
"$im" "$work/picture.ppm" -type palette -colors 256 -compress None BMP3:"$work/pal8.bmp"

BENCH_WIDTH=22

echo "vtl convert against $im, ${width}x${height}, median of $runs runs (ms)"
printf "%-22s %10s %10s %8s\n" conversion vtl imagemagick ratio
w=$work
bench "bmp24 -> bmp" "$vtl convert $w/rgb24.bmp $w/vtl.bmp" "$im $w/rgb24.bmp BMP3:$w/im.bmp"
bench "bmp24 -> png" "$vtl convert $w/rgb24.bmp $w/vtl.png" "$im $w/rgb24.bmp $w/im.png"
bench "bmp8 -> bmp" "$vtl convert $w/pal8.bmp $w/vtl.bmp" "$im $w/pal8.bmp BMP3:$w/im.bmp"
bench "bmp8 -> png" "$vtl convert $w/pal8.bmp $w/vtl.png" "$im $w/pal8.bmp $w/im.png"
