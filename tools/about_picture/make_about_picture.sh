#!/bin/sh
# Remakes src/art/about_picture.jpg from about_picture.svg:
#   tools/about_picture/make_about_picture.sh [output.jpg]
# Needs rsvg-convert (librsvg2-bin), convert (imagemagick), cjpeg (libjpeg-turbo-progs) and the
# DejaVu fonts (fonts-dejavu). The JPEG is sequential (baseline), never progressive: the About box
# decodes it with plain libjpeg.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
output=${1:-$here/../../src/art/about_picture.jpg}
quality=88

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rsvg-convert --width 330 --height 250 --background-color white \
    --output "$work/about_picture.png" "$here/about_picture.svg"
convert "$work/about_picture.png" -background white -alpha remove -depth 8 "ppm:$work/about_picture.ppm"
cjpeg -quality "$quality" -baseline -optimize -outfile "$output" "$work/about_picture.ppm"
