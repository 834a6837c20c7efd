#!/usr/bin/env bash
# Draws the four pictures that are built into Sennic (ImageMagick's convert):
#   panel_logo.png          380 x 383, RGBA   the logo in the middle of the document panel
#   document_icon.png        48 x 48,  RGBA   the icon painted on every document
#   splash_background.png   640 x 920, RGB    the splash screen's background
#   product_picture.png     396 x 495, RGBA   the picture in the middle of the splash screen
# The PNGs are committed; run this again only to change the artwork.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-app/resources}
mkdir -p "$out"

salmon='#F4999A'
pink='#FCEFEF'
darkred='#991B1E'
ink='#00001E'
font=DejaVu-Sans-Bold
plain=DejaVu-Sans

common=(-define png:bit-depth=8 +set date:create +set date:modify -strip)

#------------------------------------------------------------------------------
# Panel logo: a pale card with three torn word strips, shuffled, and the name.
convert -size 380x383 xc:none \
    -fill "$salmon" -stroke "$darkred" -strokewidth 6 \
    -draw "roundrectangle 20,20 360,363 40,40" \
    -stroke none -fill "$pink" -draw "roundrectangle 44,44 336,250 24,24" \
    -fill "$darkred" -draw "polygon 70,80 250,72 254,104 66,110" \
    -fill "$ink"     -draw "polygon 120,130 310,136 306,166 118,160" \
    -fill "$darkred" -draw "polygon 80,188 220,182 224,214 84,218" \
    -fill white -font "$font" -pointsize 64 -gravity south -annotate +0+36 "Sennic" \
    "${common[@]}" -define png:color-type=6 "$out/panel_logo.png"

#------------------------------------------------------------------------------
# Document icon: a sheet with a folded corner and lines of words.
convert -size 48x48 xc:none \
    -fill white -stroke "$darkred" -strokewidth 2 \
    -draw "polygon 8,3 30,3 40,13 40,45 8,45" \
    -fill "$salmon" -draw "polygon 30,3 30,13 40,13" \
    -stroke none -fill "$ink" \
    -draw "rectangle 13,18 27,20" -draw "rectangle 13,24 35,26" \
    -draw "rectangle 13,30 31,32" -draw "rectangle 13,36 35,38" \
    "${common[@]}" -define png:color-type=6 "$out/document_icon.png"

#------------------------------------------------------------------------------
# Splash background: black down to row 160; below it the red channel rises in
# a straight line to 255 at row 910 (green and blue stay 0); pure red down to
# row 918; the last row, 919, black.
convert -size 640x920 xc:black -channel R \
    -fx 'j <= 160 ? 0 : (j <= 910 ? (j - 160) / 750 : (j <= 918 ? 1 : 0))' +channel \
    "${common[@]}" -define png:color-type=2 "$out/splash_background.png"

#------------------------------------------------------------------------------
# Product picture: a box with the name, word strips dealt into new lines and a
# rhyme mark, on a transparent ground.
convert -size 396x495 xc:none \
    -fill "$darkred" -draw "roundrectangle 30,24 366,471 28,28" \
    -fill "$salmon" -draw "roundrectangle 44,38 352,457 22,22" \
    -fill "$pink" -draw "roundrectangle 64,150 332,400 16,16" \
    -fill white -font "$font" -pointsize 70 -gravity north -annotate +0+52 "Sennic" \
    -gravity northwest -font "$plain" -pointsize 24 \
    -fill "$ink" -draw "rectangle 84,176 186,206" -fill white -annotate +92+176 "words" \
    -fill "$darkred" -draw "rectangle 196,176 300,206" -fill white -annotate +204+176 "fall" \
    -fill "$darkred" -draw "rectangle 84,226 160,256" -fill white -annotate +92+226 "into" \
    -fill "$ink" -draw "rectangle 170,226 312,256" -fill white -annotate +178+226 "new lines" \
    -fill "$ink" -draw "rectangle 84,276 222,306" -fill white -annotate +92+276 "and rhyme" \
    -fill "$darkred" -draw "rectangle 232,276 312,306" -fill white -annotate +240+276 "in" \
    -fill "$darkred" -draw "rectangle 84,326 196,356" -fill white -annotate +92+326 "time" \
    -fill "$ink" -font "$font" -pointsize 22 -gravity south -annotate +0+30 "lyric cut-ups" \
    "${common[@]}" -define png:color-type=6 "$out/product_picture.png"

identify "$out"/*.png
