#!/usr/bin/env bash
# Draws the four images of the link indicator, a small traffic light, with ImageMagick:
#   trffc_a.ico idle (green), trffc_b.ico receiving (amber and green),
#   trffc_c.ico sending (amber), trffc_d.ico error (red).
# Each file holds the sizes 48, 32, 24 and 16. Run from anywhere; writes beside itself.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

args=()
lamp() { # centre-y colour-on colour-off lit
  local y=$1 on=$2 off=$3 lit=$4
  if [ "$lit" = 1 ]; then
    args+=(-fill "$on" -draw "circle 128,$y 128,$((y - 34))")
    args+=(-fill "rgba(255,255,255,0.35)" -draw "circle 116,$((y - 12)) 116,$((y - 24))")
  else
    args+=(-fill "$off" -draw "circle 128,$y 128,$((y - 34))")
  fi
}

draw() { # name red amber green
  args=(-size 256x256 xc:none
        -fill '#26303b' -stroke '#8a97a6' -strokewidth 6
        -draw 'roundrectangle 66,6 190,250 40,40' -stroke none)
  lamp 48 '#e5484d' '#4a2c30' "$2"
  lamp 128 '#f5a524' '#4a3f27' "$3"
  lamp 208 '#37c27d' '#22402f' "$4"
  convert "${args[@]}" "$tmp/$1.png"
  convert "$tmp/$1.png" -define icon:auto-resize=48,32,24,16 "$1.ico"
}

draw trffc_a 0 0 1
draw trffc_b 0 1 1
draw trffc_c 0 1 0
draw trffc_d 1 0 0
