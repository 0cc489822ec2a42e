#!/usr/bin/env bash
# Draws Brisolt's logo, 160 x 50 true colour (ui/logo.png), and the same drawing at twice
# the size (ui/logo@2x.png), which Qt picks on screens with a device pixel ratio of 2.
# Needs ImageMagick and the DejaVu fonts. Run from anywhere. The application icon is
# drawn by desktop/make_icons.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

draw_logo() {  # draw_logo SCALE FILE
  local s=$1
  convert -size "$((160 * s))x$((50 * s))" gradient:'#0b3d91-#2f8fd8' \
    -fill '#f2b632' -draw "polygon $((8 * s)),$((42 * s)) $((20 * s)),$((8 * s)) $((32 * s)),$((42 * s))" \
    -fill '#ffffff' -draw "polygon $((14 * s)),$((42 * s)) $((20 * s)),$((24 * s)) $((26 * s)),$((42 * s))" \
    -font DejaVu-Sans-Bold -pointsize $((24 * s)) -fill '#ffffff' -annotate "+$((40 * s))+$((30 * s))" 'Brisolt' \
    -font DejaVu-Sans -pointsize $((10 * s)) -fill '#ffe9a8' -annotate "+$((42 * s))+$((44 * s))" 'Velnox converter' \
    -define png:exclude-chunks=date,time +set date:create +set date:modify \
    -type TrueColor -define png:color-type=2 "PNG24:$2"
}

draw_logo 1 "$root/ui/logo.png"
draw_logo 2 "$root/ui/logo@2x.png"
