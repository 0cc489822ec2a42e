#!/usr/bin/env bash
# Draws Brisolt's application icon: several data sheets, an arrow, one output sheet, on a
# blue square. Writes the scalable SVG and the hicolor PNGs (16 to 256 pixels) into
# desktop/icons/. Needs ImageMagick. Run from anywhere.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$here/icons
mkdir -p "$out"

# One list of shapes on a 256-pixel canvas, written as SVG and as ImageMagick drawing.
# Each row: kind colour coordinates...
shapes=(
  "roundrect #1565c0 8 8 248 248 40"
  "roundrect #ffffff 30 46 88 90 6"
  "roundrect #ffffff 30 106 88 150 6"
  "roundrect #ffffff 30 166 88 210 6"
  "polygon #f2b632 100,112 136,112 136,88 180,128 136,168 136,144 100,144"
  "roundrect #ffffff 176 40 232 216 6"
  "rect #0b3d91 186 62 222 70"
  "rect #0b3d91 186 86 222 94"
  "rect #0b3d91 186 110 222 118"
  "rect #0b3d91 186 134 222 142"
  "rect #0b3d91 186 158 222 166"
  "rect #0b3d91 186 182 210 190"
)

svg() {
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
  local kind colour a b c d r
  for shape in "${shapes[@]}"; do
    read -r kind colour a b c d r <<<"$shape"
    case $kind in
      roundrect) echo "  <rect x=\"$a\" y=\"$b\" width=\"$((c - a))\" height=\"$((d - b))\" rx=\"$r\" fill=\"$colour\"/>" ;;
      rect) echo "  <rect x=\"$a\" y=\"$b\" width=\"$((c - a))\" height=\"$((d - b))\" fill=\"$colour\"/>" ;;
      polygon) echo "  <polygon points=\"${shape#polygon $colour }\" fill=\"$colour\"/>" ;;
    esac
  done
  echo '</svg>'
}

draw() {  # the drawing primitives for ImageMagick, scaled from 256 to $1 pixels
  local scale kind colour a b c d r
  scale=$(awk -v size="$1" 'BEGIN { printf "%.6f", size / 256 }')
  printf 'scale %s,%s ' "$scale" "$scale"
  for shape in "${shapes[@]}"; do
    read -r kind colour a b c d r <<<"$shape"
    case $kind in
      roundrect) printf "fill '%s' roundrectangle %s,%s %s,%s %s,%s " "$colour" "$a" "$b" "$c" "$d" "$r" "$r" ;;
      rect) printf "fill '%s' rectangle %s,%s %s,%s " "$colour" "$a" "$b" "$c" "$d" ;;
      polygon) printf "fill '%s' polygon %s " "$colour" "${shape#polygon $colour }" ;;
    esac
  done
}

svg >"$out/org.example.Brisolt.svg"
for size in 16 24 32 48 64 128 256; do
  convert -size "${size}x${size}" xc:none -draw "$(draw "$size")" \
    -define png:exclude-chunks=date,time +set date:create +set date:modify \
    "PNG32:$out/org.example.Brisolt-$size.png"
done
