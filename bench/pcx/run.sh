#!/usr/bin/env bash
# Times whole conversions by `vtl convert` through VTLPCX against the peers on
# the same large inputs, in one run: PCX of 1, 8 and 24 bits against
# ImageMagick, GEM IMG against netpbm (gemtopnm | pbmtogem), MSP against
# Pillow. Prints the median of several runs of each and the ratio vtl / peer.
# Usage: bench/pcx/run.sh [build-folder]   (RUNS=5 SIZE=4000x3000)
set -euo pipefail
cd "$(dirname "$0")/../.."
im=convert-im6.q16
pillow=/usr/bin/python3
source bench/lib.sh
bench_prepare "${1:-}" VTLPCX "$im" pbmtogem gemtopnm ppmtopcx pgmtopbm ppmtopgm "$pillow"

# The inputs, written by the peers from one picture.
"$build/bin/mksamples" --rgb "$width" "$height" "$work/picture.ppm"
ppmtopgm "$work/picture.ppm" | pgmtopbm -threshold >"$work/picture.pbm"
"$im" "$work/picture.ppm" PCX:"$work/rgb24.pcx"
"$im" "$work/picture.ppm" -type palette -colors 256 PCX:"$work/pal8.pcx"
ppmtopcx -quiet "$work/picture.pbm" >"$work/mono.pcx"
# pbmtogem codes rows of more than about 2400 pixels wrongly (gemtopnm refuses
# them too), so the IMG input is our own, which gemtopnm reads.
"$vtl" convert "$work/picture.pbm" "$work/mono.img" --type 1 >/dev/null
"$pillow" -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' \
  "$work/picture.pbm" "$work/mono.msp"

BENCH_WIDTH=18

w=$work
echo "vtl convert against the peers, ${width}x${height}, median of $runs runs (ms)"
printf "%-18s %-12s %10s %10s %8s\n" conversion peer vtl peer ratio
bench "pcx24 -> pcx24" imagemagick "$vtl convert $w/rgb24.pcx $w/o.pcx --type 10" "$im $w/rgb24.pcx PCX:$w/p.pcx"
bench "pcx24 -> png" imagemagick "$vtl convert $w/rgb24.pcx $w/o.png" "$im $w/rgb24.pcx $w/p.png"
bench "pcx8 -> pcx8" imagemagick "$vtl convert $w/pal8.pcx $w/o.pcx --type 5" "$im $w/pal8.pcx PCX:$w/p.pcx"
bench "pcx1 -> pcx1" imagemagick "$vtl convert $w/mono.pcx $w/o.pcx --type 3" "$im $w/mono.pcx PCX:$w/p.pcx"
bench "img -> img" netpbm "$vtl convert $w/mono.img $w/o.img --type 1" "gemtopnm $w/mono.img | pbmtogem >$w/p.img"
bench "msp -> msp" pillow "$vtl convert $w/mono.msp $w/o.msp --type 6" \
  "$pillow -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' $w/mono.msp $w/p.msp"
