#!/usr/bin/env bash
# Times TIFF decoding and encoding by `vtl convert` through VTLTIF against
# libtiff's tiffcp doing the same work on the same files, in one run: LZW,
# PackBits and fax-coded files decoded to uncompressed pixels, and
# uncompressed pixels coded with LZW, PackBits and one-dimensional fax codes.
# Prints the median of several runs of each and the ratio vtl / tiffcp.
# Usage: bench/tiff/run.sh [build-folder]   (RUNS=5 SIZE=4000x3000)
set -euo pipefail
cd "$(dirname "$0")/../.."
im=convert-im6.q16
source bench/lib.sh
bench_prepare "${1:-}" VTLTIF "$im" tiffcp pnmtotiff
w=$work

# The inputs: one RGB picture and its black-and-white form, as PNM, as
# uncompressed TIFF and in each coding.
"$build/bin/mksamples" --rgb "$width" "$height" "$w/rgb.ppm"
"$im" "$w/rgb.ppm" -colorspace gray -threshold 50% "$w/bw.pbm"
pnmtotiff -truecolor "$w/rgb.ppm" >"$w/rgb.tif"
pnmtotiff -minisblack "$w/bw.pbm" >"$w/bw.tif"
tiffcp -c lzw "$w/rgb.tif" "$w/rgb-lzw.tif"
tiffcp -c packbits "$w/rgb.tif" "$w/rgb-packbits.tif"
tiffcp -c g3:1d "$w/bw.tif" "$w/bw-g3.tif"

BENCH_WIDTH=24

echo "TIFF through vtl convert against tiffcp, ${width}x${height}, median of $runs runs (ms)"
printf "%-24s %10s %10s %8s\n" work vtl tiffcp ratio
bench "decode lzw (rgb)" "$vtl convert $w/rgb-lzw.tif $w/o.ppm" "tiffcp -c none $w/rgb-lzw.tif $w/p.tif"
bench "decode packbits (rgb)" "$vtl convert $w/rgb-packbits.tif $w/o.ppm" "tiffcp -c none $w/rgb-packbits.tif $w/p.tif"
bench "decode g3 1-d (1 bit)" "$vtl convert $w/bw-g3.tif $w/o.pbm" "tiffcp -c none $w/bw-g3.tif $w/p.tif"
bench "encode lzw (rgb)" "$vtl convert $w/rgb.ppm $w/o.tif --type 12" "tiffcp -c lzw $w/rgb.tif $w/p.tif"
bench "encode packbits (1 bit)" "$vtl convert $w/bw.pbm $w/o.tif --type 1" "tiffcp -c packbits $w/bw.tif $w/p.tif"
bench "encode fax (1 bit)" "$vtl convert $w/bw.pbm $w/o.tif --type 3" "tiffcp -c g3:1d $w/bw.tif $w/p.tif"
