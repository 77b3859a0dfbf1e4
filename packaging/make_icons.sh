#!/usr/bin/env bash
# Renders the application icon icons/zent4.svg into the PNG sizes the desktop's icon
# theme uses (icons/zent4-N.png). The PNGs are kept in the repository, so only a change
# of the drawing needs this script (rsvg-convert, Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/icons"
for n in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$n" -h "$n" -o "zent4-$n.png" zent4.svg
done
