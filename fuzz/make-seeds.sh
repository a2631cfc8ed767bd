#!/usr/bin/env bash
# Writes a seed corpus for one fuzz target: small valid files, each prefixed by
# the bytes that the target reads first.
# Usage: make-seeds.sh pictureloader|mapopening|tgareader|iconreader|cellvaluereader|workrecord OUT
set -euo pipefail
target=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 7x5 gradient:red-blue "$work/base.png"

# seed NAME PREFIX-BYTE FILE
seed() { { printf "\\x$(printf %02x "$2")"; cat "$3"; } >"$out/$1"; }

case $target in
pictureloader)
    # The indices follow the extension table of the fuzz target.
    declare -A index=([png]=1 [xpm]=2 [bmp]=3 [ico]=5 [jpg]=7 [tif]=10 [gif]=11 [pbm]=12 [pgm]=13 [ppm]=14 [webp]=15 [tga]=16)
    for extension in "${!index[@]}"; do
        if convert "$work/base.png" "$work/seed.$extension" 2>/dev/null; then
            seed "$extension" "${index[$extension]}" "$work/seed.$extension"
        fi
    done
    # Recognised by content, without an extension.
    seed by-content 0 "$work/base.png"
    ;;
mapopening)
    # bmp 0, png 1, tif 2, ppm 3, pgm 4, none 5, as in the target's table.
    convert "$work/base.png" bmp3:"$work/a.bmp" && seed bmp3 0 "$work/a.bmp"
    convert "$work/base.png" -define bmp:subtype=RGB565 bmp:"$work/b.bmp" && seed rgb565 0 "$work/b.bmp"
    convert "$work/base.png" -colors 16 -compress RLE bmp3:"$work/c.bmp" && seed rle 0 "$work/c.bmp"
    convert "$work/base.png" bmp2:"$work/d.bmp" && seed os2 0 "$work/d.bmp"
    convert "$work/base.png" -alpha on png:"$work/a.png" && seed png 1 "$work/a.png"
    convert "$work/base.png" -interlace PNG -depth 16 png:"$work/b.png" && seed png16 1 "$work/b.png"
    convert "$work/base.png" -define tiff:alpha=unassociated -alpha on tiff:"$work/a.tif" && seed tif 2 "$work/a.tif"
    convert "$work/base.png" ppm:"$work/a.ppm" && seed ppm 3 "$work/a.ppm"
    convert "$work/base.png" -compress none pgm:"$work/a.pgm" && seed pgm 4 "$work/a.pgm"
    seed by-content 5 "$work/a.bmp"
    ;;
tgareader)
    # The reader alone, without a prefix: every image type, plain and run-length coded.
    convert "$work/base.png" -alpha on tga:"$work/a.tga" && cp "$work/a.tga" "$out/truecolour"
    convert "$work/base.png" -compress RLE tga:"$work/b.tga" && cp "$work/b.tga" "$out/rle"
    convert "$work/base.png" -colors 16 -type Palette -compress RLE tga:"$work/c.tga" && cp "$work/c.tga" "$out/mapped"
    convert "$work/base.png" -colorspace Gray tga:"$work/d.tga" && cp "$work/d.tga" "$out/grey"
    ;;
iconreader)
    # ico 0, cur 1, icns 2, as in the target's table.
    convert "$work/base.png" -alpha on -define icon:auto-resize=8,16 ico:"$work/a.ico" && seed ico 0 "$work/a.ico"
    convert "$work/base.png" -colors 16 ico:"$work/b.ico" && seed cur 1 "$work/b.ico"
    convert "$work/base.png" -resize 256x256! ico:"$work/c.ico" && seed png-ico 0 "$work/c.ico"
    # An ICNS file of one packed 16 x 16 member whose channels are runs of one byte.
    printf 'icns\x00\x00\x00\x1cis32\x00\x00\x00\x14\xff\x40\xfb\x40\xff\x80\xfb\x80\xff\xc0\xfb\xc0' >"$work/a.icns"
    seed icns 2 "$work/a.icns"
    ;;
cellvaluereader)
    # Canvas 192 x 128 (bytes 192 and 128), current cells 64 x 64 (bytes 23 and 23, kept modulo 40, plus 1).
    printf '2\r\n1\r\n(0,1,0),\r\n(5,1,255)' >"$work/a.txt"
    printf '\xef\xbb\xbf002\n01\n(000,1,0),\n(5,01,007)\n' >"$work/b.txt"
    printf '2\r\n-1' >"$work/c.txt"
    for name in a b c; do
        { printf '\xc0\x80\x17\x17'; cat "$work/$name.txt"; } >"$out/$name"
    done
    ;;
workrecord)
    # A record with two sheets as the editor writes it, and one made by hand.
    printf '# Platko work record\nformat = 1\npicture = level.bmp\ncells = level.txt\nlanguage = en\ntile-width = 32\ntile-height = 32\ngrid-width = 16\ngrid-height = 16\nbackground = #102030\ntransparent-colour = #FF00FF\n\n[sheet]\nfile = sheets/a.png\ntransparent = yes\ntop = 0\n\n[sheet]\nfile = /usr/share/b.png\ntransparent = no\ntop = 130\n' >"$out/two-sheets"
    printf '\xef\xbb\xbfformat=1\r\npicture = "a \\"b\\" \\x41.bmp "\r\nlanguage=hu\r\ntile-width=1\r\ntile-height=65535\r\ngrid-width=64\r\ngrid-height=64\r\nbackground=#ffffff\r\ntransparent-colour=#000000\r\n' >"$out/by-hand"
    ;;
esac
