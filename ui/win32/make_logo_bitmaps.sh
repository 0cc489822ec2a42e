#!/usr/bin/env bash
# The logo as brisolt.exe's bitmaps for 96, 144 and 192 DPI (1x, 1.5x, 2x), from ui/logo.png
# and ui/logo@2x.png (ui/make_logo.sh); the 1.5x one is scaled down from the larger picture.
# Needs ImageMagick. Run from anywhere.
set -euo pipefail
ui=$(cd "$(dirname "$0")/.." && pwd)
convert "$ui/logo.png" -type TrueColor "BMP3:$ui/win32/logo.bmp"
convert "$ui/logo@2x.png" -filter Lanczos -resize 240x75 -type TrueColor "BMP3:$ui/win32/logo-150.bmp"
convert "$ui/logo@2x.png" -type TrueColor "BMP3:$ui/win32/logo-200.bmp"
