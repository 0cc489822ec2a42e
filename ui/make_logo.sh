#!/usr/bin/env bash
# Draws Brisolt's logo (160 x 50, true colour) and the application icon made from it.
# Needs ImageMagick and the DejaVu fonts. Run from anywhere; writes ui/logo.png and
# desktop/org.example.Brisolt.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
convert -size 160x50 gradient:'#0b3d91-#2f8fd8' \
  -fill '#f2b632' -draw 'polygon 8,42 20,8 32,42' \
  -fill '#ffffff' -draw 'polygon 14,42 20,24 26,42' \
  -font DejaVu-Sans-Bold -pointsize 24 -fill '#ffffff' -annotate +40+30 'Brisolt' \
  -font DejaVu-Sans -pointsize 10 -fill '#ffe9a8' -annotate +42+44 'Velnox converter' \
  -type TrueColor -define png:color-type=2 "PNG24:$root/ui/logo.png"
# The icon keeps the logo's mark and colours on a square.
convert -size 128x128 gradient:'#0b3d91-#2f8fd8' \
  -fill '#f2b632' -draw 'polygon 24,110 64,14 104,110' \
  -fill '#ffffff' -draw 'polygon 44,110 64,62 84,110' \
  -type TrueColor -define png:color-type=2 "PNG24:$root/desktop/org.example.Brisolt.png"
