#!/usr/bin/env bash
# Times whole conversions by `vtl convert` through VTLTGA against the peers on
# the same large inputs, in one run: 24-bit TGA uncompressed and run-length
# encoded against netpbm (tgatoppm | pamtotga) and Pillow, 8-bit color-mapped
# TGA against Pillow, TGA to PNG against ImageMagick. Prints the median of
# several runs of each and the ratio vtl / peer.
# Usage: bench/tga/run.sh [build-folder]   (RUNS=5 SIZE=4000x3000)
set -euo pipefail
cd "$(dirname "$0")/../.."
im=convert-im6.q16
pillow=/usr/bin/python3
source bench/lib.sh
bench_prepare "${1:-}" VTLTGA "$im" pamtotga tgatoppm "$pillow"

# The inputs, written by the peers from one picture.
"$build/bin/mksamples" --rgb "$width" "$height" "$work/picture.ppm"
pamtotga -name=bench -rgb -norle "$work/picture.ppm" >"$work/rgb24.tga"
pamtotga -name=bench -rgb "$work/picture.ppm" >"$work/rgb24rle.tga"
"$pillow" -c 'import sys; from PIL import Image
Image.open(sys.argv[1]).quantize(256).save(sys.argv[2], compression="tga_rle")' "$work/picture.ppm" "$work/pal8rle.tga"

BENCH_WIDTH=20

w=$work
resave="$pillow -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], **dict(a.split(\"=\") for a in sys.argv[3:]))'"
echo "vtl convert against the peers, ${width}x${height}, median of $runs runs (ms)"
printf "%-20s %-12s %10s %10s %8s\n" conversion peer vtl peer ratio
bench "tga24 -> tga24" netpbm "$vtl convert $w/rgb24.tga $w/o.tga --type 6" \
  "tgatoppm $w/rgb24.tga | pamtotga -rgb -norle >$w/p.tga"
bench "tga24 -> tga24" pillow "$vtl convert $w/rgb24.tga $w/o.tga --type 6" "$resave $w/rgb24.tga $w/p.tga"
bench "tga24rle -> tga24rle" netpbm "$vtl convert $w/rgb24rle.tga $w/o.tga --type 5" \
  "tgatoppm $w/rgb24rle.tga | pamtotga -rgb >$w/p.tga"
bench "tga24rle -> tga24rle" pillow "$vtl convert $w/rgb24rle.tga $w/o.tga --type 5" \
  "$resave $w/rgb24rle.tga $w/p.tga compression=tga_rle"
bench "tga8rle -> tga8rle" pillow "$vtl convert $w/pal8rle.tga $w/o.tga --type 1" \
  "$resave $w/pal8rle.tga $w/p.tga compression=tga_rle"
bench "tga24 -> png" imagemagick "$vtl convert $w/rgb24.tga $w/o.png" "$im $w/rgb24.tga $w/p.png"
