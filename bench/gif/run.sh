#!/usr/bin/env bash
# Times GIF decoding and encoding by `vtl convert` through VTLGIF against
# giflib's tools and ImageMagick on the same large 256-color image, in one
# run: GIF to PPM (gif2rgb, convert), GIF to GIF plain and interlaced
# (giftool, convert). Prints the median of several runs of each and the
# ratio vtl / peer.
# Usage: bench/gif/run.sh [build-folder]   (RUNS=5 SIZE=4000x3000)
set -euo pipefail
cd "$(dirname "$0")/../.."
im=convert-im6.q16
source bench/lib.sh
bench_prepare "${1:-}" VTLGIF "$im" gif2rgb giftool

# The input, reduced to 256 colors and written by ImageMagick.
"$build/bin/mksamples" --rgb "$width" "$height" "$work/picture.ppm"
"$im" "$work/picture.ppm" -colors 256 GIF:"$work/pal8.gif"

BENCH_WIDTH=22

w=$work
echo "GIF through vtl convert against the peers, ${width}x${height}, 256 colors, median of $runs runs (ms)"
printf "%-22s %-12s %10s %10s %8s\n" conversion peer vtl peer ratio
bench "gif -> ppm (decode)" giflib "$vtl convert $w/pal8.gif $w/o.ppm" "gif2rgb -1 -o $w/p.rgb $w/pal8.gif"
bench "gif -> ppm (decode)" imagemagick "$vtl convert $w/pal8.gif $w/o.ppm" "$im $w/pal8.gif PPM:$w/p.ppm"
bench "gif -> gif" giflib "$vtl convert $w/pal8.gif $w/o.gif --type 1" "giftool <$w/pal8.gif >$w/p.gif"
bench "gif -> gif" imagemagick "$vtl convert $w/pal8.gif $w/o.gif --type 1" "$im $w/pal8.gif GIF:$w/p.gif"
bench "gif -> gif interlaced" imagemagick "$vtl convert $w/pal8.gif $w/o.gif --type 2" \
  "$im $w/pal8.gif -interlace GIF GIF:$w/p.gif"
ls -l "$w/pal8.gif" "$w/o.gif" "$w/p.gif" | awk '{ printf "%-40s %12d bytes\n", $NF, $5 }' | sed "s|$w/||"
