#!/usr/bin/env bash
# Times whole conversions by `vtl convert` through VTLIFF against netpbm
# (ilbmtoppm | ppmtoilbm) on the same large ILBM inputs, in one run: 24 planes
# and 8 planes, ByteRun1, and HAM6 to 24 planes. Prints the median of several
# runs of each and the ratio vtl / netpbm.
# Usage: bench/iff/run.sh [build-folder]   (RUNS=5 SIZE=4000x3000)
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/lib.sh
bench_prepare "${1:-}" VTLIFF ppmtoilbm ilbmtoppm pamdepth

# The inputs, written by ppmtoilbm from one picture.
"$build/bin/mksamples" --rgb "$width" "$height" "$work/picture.ppm"
# 6 levels a component: 216 colors, without the cost of a quantizer.
pamdepth 5 "$work/picture.ppm" | pamdepth 255 >"$work/pal8.ppm"
ppmtoilbm -quiet -24force "$work/picture.ppm" >"$work/rgb24.iff"
ppmtoilbm -quiet -fixplanes 8 "$work/pal8.ppm" >"$work/pal8.iff"
ppmtoilbm -quiet -ham6 -hamforce "$work/picture.ppm" >"$work/ham6.iff"

BENCH_WIDTH=18

w=$work
echo "vtl convert against netpbm, ${width}x${height}, median of $runs runs (ms)"
printf "%-18s %10s %10s %8s\n" conversion vtl netpbm ratio
bench "ilbm24 -> ilbm24" "$vtl convert $w/rgb24.iff $w/o.iff --type 5" "ilbmtoppm $w/rgb24.iff | ppmtoilbm -24force >$w/p.iff"
bench "ilbm8 -> ilbm8" "$vtl convert $w/pal8.iff $w/o.iff --type 3" "ilbmtoppm $w/pal8.iff | ppmtoilbm -fixplanes 8 >$w/p.iff"
bench "ham6 -> ilbm24" "$vtl convert $w/ham6.iff $w/o.iff --type 5" "ilbmtoppm $w/ham6.iff | ppmtoilbm -24force >$w/p.iff"
bench "ilbm24 -> ppm" "$vtl convert $w/rgb24.iff $w/o.ppm" "ilbmtoppm $w/rgb24.iff >$w/p.ppm"
