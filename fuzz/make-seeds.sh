#!/usr/bin/env bash
# Writes a seed corpus of small valid pictures, one of every supported kind,
# each prefixed by the byte that makes the fuzz target read it with its extension.
set -euo pipefail
out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 7x5 gradient:red-blue "$work/base.png"
# The indices follow the extension table of the fuzz target.
declare -A index=([png]=1 [xpm]=2 [bmp]=3 [ico]=5 [jpg]=7 [tif]=10 [gif]=11 [pbm]=12 [pgm]=13 [ppm]=14 [webp]=15 [tga]=16)
for extension in "${!index[@]}"; do
    if convert "$work/base.png" "$work/seed.$extension" 2>/dev/null; then
        { printf "\\x$(printf %02x "${index[$extension]}")"; cat "$work/seed.$extension"; } >"$out/$extension"
    fi
done
# Recognised by content, without an extension.
{ printf '\x00'; cat "$work/base.png"; } >"$out/by-content"
