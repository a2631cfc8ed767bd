#!/usr/bin/python3
"""Pictures written by other programs, and their pixels as other readers see them.

  picturecorpus.py write DIR      writes pictures with Pillow, ImageMagick and netpbm
  picturecorpus.py read OUT FILE... writes OUT/references.tsv and, for each file
                                  read, OUT/<n>.ppm with its 8-bit colours

BMP files are read by ImageMagick, which scales bit fields by repeating their
bits; every other file by Pillow, which applies no gamma (ImageMagick cuts the
samples of a portable anymap whose maximum is not 255 rather than rounding
them). Alpha is left out and each pixel keeps the colour it stores. A 16-bit
source, and an anymap whose maximum is not 255, is marked with a tolerance of
1, since readers round them to 8 bits differently.
"""
import io
import os
import subprocess
import sys

from PIL import Image


def sample(width=37, height=23):
    """A picture with every colour different, and alpha from 0 to 255."""
    picture = Image.new("RGBA", (width, height))
    pixels = picture.load()
    for y in range(height):
        for x in range(width):
            pixels[x, y] = ((x * 7 + y * 3) % 256, (x * 13 + y * 29) % 256, (x * y * 5 + 17) % 256,
                            (x * 11 + y * 37) % 256 if (x + y) % 5 else 0)
    return picture


def run(*command, stdin=None):
    subprocess.run(command, check=True, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)


def write(folder):
    os.makedirs(folder, exist_ok=True)
    base = sample()
    rgb = base.convert("RGB")
    path = lambda name: os.path.join(folder, name)

    # Pillow's writers.
    rgb.save(path("pillow-rgb.bmp"))
    base.save(path("pillow-rgba.bmp"))
    rgb.convert("L").save(path("pillow-grey.bmp"))
    rgb.convert("1").save(path("pillow-1bit.bmp"))
    rgb.convert("P", palette=Image.ADAPTIVE, colors=200).save(path("pillow-palette.bmp"))
    base.save(path("pillow-rgba.png"))
    base.convert("LA").save(path("pillow-grey-alpha.png"))
    rgb.convert("P", palette=Image.ADAPTIVE, colors=16).save(path("pillow-palette-trns.png"), transparency=3)
    rgb.convert("L").save(path("pillow-grey-trns.png"), transparency=40)
    for compression in ("raw", "tiff_lzw", "tiff_adobe_deflate", "packbits"):
        base.save(path(f"pillow-rgba-{compression}.tif"), compression=compression)
    base.convert("LA").save(path("pillow-grey-alpha.tif"))
    rgb.convert("L").save(path("pillow-grey.tif"))
    rgb.convert("1").save(path("pillow-1bit.tif"))
    rgb.convert("P", palette=Image.ADAPTIVE, colors=64).save(path("pillow-palette.tif"))
    rgb.save(path("pillow-rgb.tif"), compression="tiff_lzw")
    rgb.convert("P", palette=Image.ADAPTIVE, colors=64).save(path("pillow.gif"))
    rgb.save(path("pillow.ppm"))
    rgb.convert("L").save(path("pillow.pgm"))
    rgb.convert("1").save(path("pillow.pbm"))
    rgb.save(path("pillow-baseline.jpg"), quality=90)
    rgb.save(path("pillow-progressive.jpg"), quality=75, progressive=True)
    base.save(path("pillow-lossless.webp"), lossless=True, exact=True)
    rgb.save(path("pillow.tga"))
    base.save(path("pillow-rgba.tga"))
    rgb.save(path("pillow-rle.tga"), compression="tga_rle")

    # ImageMagick's writers.
    source = path("source.png")
    base.save(source)
    magick = [
        ("im-bmp2.bmp", ["-alpha", "off"], "bmp2"),
        ("im-bmp3.bmp", ["-alpha", "off"], "bmp3"),
        ("im-bmp3-alpha.bmp", [], "bmp3"),
        ("im-bmp4.bmp", [], "bmp"),
        ("im-bmp4-opaque.bmp", ["-alpha", "off"], "bmp"),
        ("im-rgb565.bmp", ["-define", "bmp:subtype=RGB565"], "bmp"),
        ("im-rgb555.bmp", ["-alpha", "off", "-define", "bmp:subtype=RGB555"], "bmp"),
        ("im-argb1555.bmp", ["-define", "bmp:subtype=ARGB1555"], "bmp"),
        ("im-argb4444.bmp", ["-define", "bmp:subtype=ARGB4444"], "bmp"),
        ("im-palette8.bmp", ["-alpha", "off", "-colors", "200", "-type", "Palette"], "bmp3"),
        ("im-palette4.bmp", ["-alpha", "off", "-colors", "16"], "bmp3"),
        ("im-palette1.bmp", ["-alpha", "off", "-monochrome"], "bmp3"),
        ("im-rle8.bmp", ["-alpha", "off", "-colors", "200", "-type", "Palette", "-compress", "RLE"], "bmp3"),
        ("im-unassociated.tif", ["-define", "tiff:alpha=unassociated"], "tiff"),
        ("im-unassociated-16.tif", ["-depth", "16", "-define", "tiff:alpha=unassociated"], "tiff"),
        ("im-unassociated-zip.tif", ["-compress", "Zip", "-define", "tiff:alpha=unassociated"], "tiff"),
        ("im-tiled.tif", ["-alpha", "off", "-define", "tiff:tile-geometry=16x16"], "tiff"),
        ("im-grey-16.tif", ["-alpha", "off", "-colorspace", "Gray", "-depth", "16"], "tiff"),
        ("im-palette.tif", ["-alpha", "off", "-colors", "50", "-type", "Palette"], "tiff"),
        ("im-rgba-16.png", ["-depth", "16"], "png"),
        ("im-rgb-16.png", ["-alpha", "off", "-depth", "16"], "png"),
        ("im-interlaced.png", ["-interlace", "PNG"], "png"),
        ("im-grey-2bit.png", ["-alpha", "off", "-colorspace", "Gray", "-depth", "2"], "png"),
    ]
    for name, options, format in magick:
        run("convert", source, *options, f"{format}:{path(name)}")

    # netpbm's writers, from a PPM of the same picture.
    ppm = path("pillow.ppm")
    with open(ppm, "rb") as file:
        pixels = file.read()
    netpbm = [
        ("netpbm-os2.bmp", ["ppmtobmp", "-os2"]),
        ("netpbm-24.bmp", ["ppmtobmp", "-windows", "-bpp", "24"]),
        ("netpbm-8.bmp", ["ppmtobmp", "-windows", "-bpp", "8"], ["pnmquant", "200"]),
        ("netpbm-4.bmp", ["ppmtobmp", "-windows", "-bpp", "4"], ["pnmquant", "16"]),
        ("netpbm-os2-4.bmp", ["ppmtobmp", "-os2", "-bpp", "4"], ["pnmquant", "16"]),
        ("netpbm-interlaced.png", ["pnmtopng", "-interlace"]),
        ("netpbm-interlaced-palette.png", ["pnmtopng", "-interlace"], ["pnmquant", "16"]),
        ("netpbm-trns.png", ["pnmtopng", "-transparent", "=rgb:00/00/00"], ["pnmquant", "16"]),
        ("netpbm.tif", ["pnmtotiff"]),
        ("netpbm-16.png", ["pnmtopng"], ["pamdepth", "65535"]),
        ("netpbm-16.ppm", ["cat"], ["pamdepth", "65535"]),
        ("netpbm-maxval-100.ppm", ["cat"], ["pamdepth", "100"]),
        ("netpbm-plain.ppm", ["pnmtoplainpnm"]),
        ("netpbm.gif", ["ppmtogif"], ["pnmquant", "64"]),
    ]
    for name, writer, *before in netpbm:
        data = pixels
        for step in before:
            data = subprocess.run(step, check=True, input=data, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL).stdout
        out = subprocess.run(writer, check=True, input=data, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL).stdout
        with open(path(name), "wb") as file:
            file.write(out)
    os.remove(source)


def rounded(path):
    """Whether the file's samples are rounded to 8 bits, by readers that differ by 1."""
    with open(path, "rb") as file:
        head = file.read(64)
    if head[:8] == b"\x89PNG\r\n\x1a\n":
        return head[24] == 16
    if head[:1] == b"P" and head[1:2] in b"2356":
        tokens = b" ".join(line for line in head.split(b"\n") if not line.startswith(b"#")).split()
        # Pillow rounds a sample of another maximum than 255 half to even,
        # where netpbm's own tools round halves up.
        return len(tokens) > 3 and tokens[3].isdigit() and int(tokens[3]) != 255
    if head[:2] in (b"II", b"MM"):
        with Image.open(path) as picture:
            bits = picture.tag_v2.get(258, (8,))
            return max(bits if isinstance(bits, tuple) else (bits,)) > 8
    return False


def pillow_rgb(path):
    with Image.open(path) as picture:
        picture.load()
        if picture.mode in ("I", "I;16", "I;16B", "I;16L"):
            picture = picture.point(lambda value: value * (1 / 257) + 0.5).convert("L")
        return picture.convert("RGB")


def magick_rgb(path):
    out = subprocess.run(["convert", path + "[0]", "-alpha", "off", "-depth", "8", "ppm:-"], check=True,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE).stdout
    return Image.open(io.BytesIO(out)).convert("RGB")


def read(out, files):
    os.makedirs(out, exist_ok=True)
    lines = []
    for number, path in enumerate(files):
        reader = magick_rgb if path.lower().endswith(".bmp") else pillow_rgb
        try:
            picture = reader(path)
            wide = rounded(path)
        except Exception as error:  # the reference refuses the file
            reason = " ".join(str(error).split())[:200]
            lines.append(f"{path}\trefused\t0\t{reason}")
            continue
        picture.save(os.path.join(out, f"{number}.ppm"))
        lines.append(f"{path}\t{number}.ppm\t{1 if wide else 0}\t")
    with open(os.path.join(out, "references.tsv"), "w") as file:
        file.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        read(sys.argv[2], sys.argv[3:])
