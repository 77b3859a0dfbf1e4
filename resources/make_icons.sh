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

# The two pictures of the outputs panel's switches, a contact drawn as in a wiring
# diagram: CLOSE3.ICO closed (output on, green), OPEN3.ICO open (output off, grey).
contact() { # name colour lever-end-x lever-end-y
  convert -size 256x256 xc:none -stroke "$2" -strokewidth 18 -fill none \
    -draw 'line 20,170 80,170' -draw 'line 176,170 236,170' \
    -draw "line 80,170 $3,$4" \
    -fill "$2" -stroke none -draw 'circle 80,170 80,186' -draw 'circle 176,170 176,186' \
    "$tmp/$1.png"
  convert "$tmp/$1.png" -define icon:auto-resize=48,32,24,16 "$1.ICO"
}
contact CLOSE3 '#2f9e5e' 176 170
contact OPEN3 '#7d8794' 160 80
