#!/usr/bin/python3
"""Pictures written by other programs, and their pixels as other readers see them.

  picturecorpus.py write DIR      writes pictures with Pillow, ImageMagick, netpbm,
                                  libtiff's, libjpeg's, gifsicle's and libwebp's
                                  tools, and some byte by byte here
  picturecorpus.py read OUT FILE... writes OUT/references.tsv and, for each file
                                  read, OUT/<n>.ppm with its 8-bit colours

BMP files are read by ImageMagick, which scales bit fields by repeating their
bits; every other file by Pillow, which applies no gamma (ImageMagick cuts the
samples of a portable anymap whose maximum is not 255 rather than rounding
them), and for JPEG, GIF, WebP and TIFF decodes through the same libraries
the editor does. Pillow cuts the 16-bit entries of a TIFF colour map, so
those are rounded here. The pictures written byte by byte here (made-*) are
kinds Pillow reads wrongly or not at all (TIFF of 12 or 32 bits, floating
point, CMYK at 16 bits, associated alpha, orientations; TGA of 15 and 16
bits, from the right; ICNS of 8-bit and ARGB members): their colours are
worked out from their samples by the format's own definition, written to
DIR/../expected, and stand in for another reader's. Alpha is left out and
each pixel keeps the colour it stores. A 16-bit source, and an anymap whose
maximum is not 255, is marked with a tolerance of 1, since readers round
them to 8 bits differently.
"""
import io
import math
import os
import shutil
import struct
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


def keep_alpha(folder, name, picture):
    """The colours and alpha that a sheet read from the file keeps, as its
    width and height on a line, then red, green, blue and alpha a pixel."""
    expected = os.path.join(folder, "..", "expected")
    os.makedirs(expected, exist_ok=True)
    rgba = picture.convert("RGBA")
    with open(os.path.join(expected, name + ".rgba"), "wb") as file:
        file.write(f"{rgba.width} {rgba.height}\n".encode() + rgba.tobytes())


def png_bytes(picture):
    out = io.BytesIO()
    picture.save(out, "PNG")
    return out.getvalue()


def run(*command, stdin=None):
    subprocess.run(command, check=True, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)


# Orientation to the turn that shows a picture as it is meant to be seen,
# as the TIFF and Exif definitions of the tag give it.
TURNS = {2: Image.Transpose.FLIP_LEFT_RIGHT, 3: Image.Transpose.ROTATE_180, 4: Image.Transpose.FLIP_TOP_BOTTOM,
         5: Image.Transpose.TRANSPOSE, 6: Image.Transpose.ROTATE_270, 7: Image.Transpose.TRANSVERSE,
         8: Image.Transpose.ROTATE_90}


def tiff(width, height, bits, photometric, samples, data, fmt=1, orientation=1, extra=(), colormap=None):
    """A little-endian, uncompressed TIFF of one strip, its rows already packed."""
    tags = [(256, 4, [width]), (257, 4, [height]), (258, 3, [bits] * samples), (259, 3, [1]),
            (262, 3, [photometric]), (273, 4, [0]), (274, 3, [orientation]), (277, 3, [samples]),
            (278, 4, [height]), (279, 4, [len(data)]), (284, 3, [1]), (339, 3, [fmt] * samples)]
    if colormap:
        tags.append((320, 3, colormap))
    if extra:
        tags.append((338, 3, list(extra)))
    tags.sort()
    ifd_size = 2 + 12 * len(tags) + 4
    blob_at = 8 + ifd_size
    blobs = b""
    entries = b""
    data_at = None
    for tag, kind, values in tags:
        size = {3: 2, 4: 4}[kind]
        packed = struct.pack("<%d%s" % (len(values), "H" if kind == 3 else "I"), *values)
        if tag == 273:
            data_at = len(entries) + 8
        if len(packed) <= 4:
            entries += struct.pack("<HHI", tag, kind, len(values)) + packed.ljust(4, b"\0")
        else:
            entries += struct.pack("<HHII", tag, kind, len(values), blob_at + len(blobs))
            blobs += packed
    start = blob_at + len(blobs)
    header = b"II*\0" + struct.pack("<I", 8)
    ifd = bytearray(struct.pack("<H", len(tags)) + entries + b"\0\0\0\0")
    struct.pack_into("<I", ifd, data_at + 2, start)
    return header + bytes(ifd) + blobs + data


def pack(rows, bits, fmt=1):
    """Rows of samples packed as TIFF keeps them: whole bytes little-endian, others as bits from the top."""
    out = b""
    for row in rows:
        if fmt == 3:
            out += struct.pack("<%d%s" % (len(row), {16: "e", 32: "f", 64: "d"}[bits]), *row)
        elif bits % 8 == 0:
            out += b"".join(v.to_bytes(bits // 8, "little") for v in row)
        else:
            number, count = 0, 0
            for v in row:
                number = number << bits | v
                count += bits
            pad = -count % 8
            out += (number << pad).to_bytes((count + pad) // 8, "big")
    return out


def byte_of(v, top):
    return (v * 255 + top // 2) // top


def float_byte(v):
    return 0 if not v > 0 else 255 if v >= 1 else math.floor(v * 255 + 0.5)


def made_tiffs(folder):
    """TIFFs written here sample by sample, with the colours they stand for
    worked out from the samples as the format defines them: n-bit samples
    scaled by (v x 255 + max div 2) div max, floating point clamped to 0 to 1
    and rounded, 16-bit palette entries like 16-bit samples, CMYK as
    (1 - C)(1 - K), associated alpha divided out, the orientation turned."""
    width, height = 29, 17
    pictures = {}

    def value(x, y, s, top):
        return ((x * 7919 + y * 104729 + s * 15485863) * 2654435761 >> 7) % (top + 1)

    def grid(samples, top):
        return [[[value(x, y, s, top) for s in range(samples)] for x in range(width)] for y in range(height)]

    def add(name, bits, photometric, pixels, colours, fmt=1, extra=(), colormap=None, orientation=1):
        samples = len(pixels[0][0])
        data = pack([[v for pixel in row for v in pixel] for row in pixels], bits, fmt)
        with open(os.path.join(folder, name), "wb") as file:
            file.write(tiff(width, height, bits, photometric, samples, data, fmt, orientation, extra, colormap))
        picture = Image.new("RGB", (width, height))
        picture.putdata([colours(pixel) for row in pixels for pixel in row])
        if orientation in TURNS:
            picture = picture.transpose(TURNS[orientation])
        pictures[name] = picture

    for bits in (1, 2, 4, 12, 16, 24, 32):
        top = (1 << bits) - 1
        add(f"made-grey-{bits}.tif", bits, 1, grid(1, top), lambda p, t=top: (byte_of(p[0], t),) * 3)
        add(f"made-white-{bits}.tif", bits, 0, grid(1, top), lambda p, t=top: (byte_of(t - p[0], t),) * 3)
    for bits in (10, 16, 32):
        top = (1 << bits) - 1
        add(f"made-rgb-{bits}.tif", bits, 2, grid(3, top), lambda p, t=top: tuple(byte_of(v, t) for v in p))
        add(f"made-cmyk-{bits}.tif", bits, 5, grid(4, top),
            lambda p, t=top: tuple(((t - c) * (t - p[3]) * 255 + t * t // 2) // (t * t) for c in p[:3]))
    for bits in (8, 16):
        top = (1 << bits) - 1

        def associated(p, t=top):
            a = p[3]
            colour = [c * a // t for c in p[:3]]  # premultiplied as a writer stores it
            return colour + [a]

        pixels = [[associated(p) for p in row] for row in grid(4, top)]
        add(f"made-associated-{bits}.tif", bits, 2, pixels,
            lambda p, t=top: tuple(byte_of(min(t, (c * t * 2 + p[3]) // (2 * p[3])) if p[3] else c, t)
                                   for c in p[:3]), extra=(1,))
        add(f"made-unassociated-{bits}.tif", bits, 2, grid(4, top),
            lambda p, t=top: tuple(byte_of(v, t) for v in p[:3]), extra=(2,))
    for bits in (16, 32, 64):
        floats = [[[value(x, y, s, 1000) / 800 - 0.1 for s in range(3)] for x in range(width)] for y in range(height)]
        if bits < 64:  # the values as the file keeps them
            code = "<e" if bits == 16 else "<f"
            floats = [[[struct.unpack(code, struct.pack(code, v))[0] for v in p] for p in row] for row in floats]
        add(f"made-float-{bits}.tif", bits, 2, floats, lambda p: tuple(float_byte(v) for v in p), fmt=3)
    for bits in (4, 8, 16):
        entries = 1 << bits
        colormap = [(i * 40503 + channel * 9973) % 65536 for channel in range(3) for i in range(entries)]
        add(f"made-palette-{bits}.tif", bits, 3, grid(1, entries - 1),
            lambda p, e=entries, m=colormap: tuple((m[c * e + p[0]] * 255 + 32767) // 65535 for c in range(3)),
            colormap=colormap)
    for orientation in range(1, 9):
        add(f"made-orientation-{orientation}.tif", 8, 2, grid(3, 255), lambda p: tuple(p), orientation=orientation)

    # The same pixels in other layouts and compressions, by libtiff's own copier.
    if shutil.which("tiffcp"):
        copies = [("lzw-tiled", ["-c", "lzw", "-t", "-w", "16", "-l", "16"]),
                  ("zip-separate", ["-c", "zip", "-p", "separate", "-r", "5"]),
                  ("packbits-strips", ["-c", "packbits", "-r", "3"]), ("lzma", ["-c", "lzma"]),
                  ("zstd-tiled-separate", ["-c", "zstd", "-t", "-p", "separate"]), ("lerc", ["-c", "lerc"])]
        for source in ("made-rgb-16.tif", "made-associated-8.tif", "made-grey-12.tif", "made-float-32.tif",
                       "made-palette-8.tif", "made-orientation-8.tif", "made-cmyk-16.tif", "made-white-1.tif"):
            for suffix, options in copies:
                name = source.replace(".tif", f"-{suffix}.tif")
                try:
                    run("tiffcp", *options, os.path.join(folder, source), os.path.join(folder, name))
                except subprocess.CalledProcessError:
                    continue  # a layout the copier cannot give this kind of picture
                pictures[name] = pictures[source]
        # Uncompressed YCbCr, turned into RGB by libtiff, and the same turned
        # by its orientation: ImageMagick's reading of the first (Pillow's
        # fails), turned, is the reference of both.
        ycbcr = os.path.join(folder, "im-ycbcr.tif")
        run("convert", os.path.join(folder, "made-orientation-1.tif"), "-colorspace", "YCbCr", "-compress", "None",
            ycbcr)
        turned = os.path.join(folder, "im-ycbcr-orientation-8.tif")
        shutil.copy(ycbcr, turned)
        run("tiffset", "-s", "274", "8", turned)
        pictures[os.path.basename(ycbcr)] = magick_rgb(ycbcr)
        pictures[os.path.basename(turned)] = magick_rgb(ycbcr).transpose(TURNS[8])
        # YCbCr in JPEG, which libjpeg turns back into RGB; lossy, so Pillow,
        # through the same libraries, gives the reference.
        run("tiffcp", "-c", "jpeg", os.path.join(folder, "made-orientation-1.tif"),
            os.path.join(folder, "tiffcp-jpeg-ycbcr.tif"))
    expected = os.path.join(folder, "..", "expected")
    os.makedirs(expected, exist_ok=True)
    for name, picture in pictures.items():
        picture.save(os.path.join(expected, name + ".ppm"))


def made_tgas(folder):
    """TGAs written here, with 5-bit fields rounded to 8 bits, in the orders
    and codings that the writers above do not give: 15- and 16-bit true
    colour and map entries, rows from the top and from the right, run-length
    packets that go on across rows, a colour map starting past entry 0."""
    width, height = 23, 11
    pictures = {}

    def five(v):
        return (v * 255 * 2 + 31) // 62

    def add(name, image_type, bits, pixels, colours, descriptor=0, colour_map=b"", map_bits=0, first=0, rle=False,
            alpha=None):
        header = struct.pack("<BBBHHBHHHHBB", 0, 1 if colour_map else 0, image_type, first,
                             len(colour_map) // max(1, (map_bits + 7) // 8), map_bits, 0, 0, width, height, bits,
                             descriptor)
        stored = [pixels[y] for y in (range(height) if descriptor & 0x20 else reversed(range(height)))]
        if descriptor & 0x10:
            stored = [list(reversed(row)) for row in stored]
        flat = [pixel for row in stored for pixel in row]
        data = b""
        if rle:
            # Runs of two equal pixels, raw packets of five, across rows.
            at = 0
            while at < len(flat):
                if at + 1 < len(flat) and flat[at] == flat[at + 1]:
                    data += bytes([0x81]) + flat[at]
                    at += 2
                else:
                    part = flat[at:at + 5]
                    data += bytes([len(part) - 1]) + b"".join(part)
                    at += len(part)
        else:
            data = b"".join(flat)
        with open(os.path.join(folder, name), "wb") as file:
            file.write(header + colour_map + data)
        picture = Image.new("RGB", (width, height))
        picture.putdata([colours(pixels[y][x]) for y in range(height) for x in range(width)])
        pictures[name] = picture
        if alpha:
            mask = Image.new("L", (width, height))
            mask.putdata([alpha(pixels[y][x]) for y in range(height) for x in range(width)])
            with_alpha = picture.copy()
            with_alpha.putalpha(mask)
            keep_alpha(folder, name, with_alpha)

    def value(x, y):
        return (x * 2654435761 + y * 40503) >> 5 & 0x7FFF if (x + y) % 3 else 0x1234

    sixteen = [[struct.pack("<H", value(x, y) | (0x8000 if x % 2 else 0)) for x in range(width)] for y in range(height)]

    def from_sixteen(pixel):
        v = struct.unpack("<H", pixel)[0]
        return five(v >> 10 & 31), five(v >> 5 & 31), five(v & 31)

    add("made-16.tga", 2, 16, sixteen, from_sixteen)
    add("made-15-top-right.tga", 2, 15, sixteen, from_sixteen, descriptor=0x30)
    add("made-16-rle.tga", 10, 16, sixteen, from_sixteen, rle=True)
    # One bit of alpha, the top one, as the header's alpha bits tell.
    add("made-16-alpha.tga", 2, 16, sixteen, from_sixteen, descriptor=0x01,
        alpha=lambda p: 255 if p[1] & 0x80 else 0)
    entries = [struct.pack("<H", (i * 977) & 0x7FFF) for i in range(40)]
    indices = [[bytes([10 + (x * y + x) % 40]) for x in range(width)] for y in range(height)]
    add("made-map16-first10-rle.tga", 9, 8, indices, lambda p: from_sixteen(entries[p[0] - 10]),
        colour_map=b"".join(entries), map_bits=16, first=10, rle=True)
    wide = [[struct.pack("<H", (x * 7 + y * 5) % 300) for x in range(width)] for y in range(height)]
    colours = [bytes([(i * 3) % 256, (i * 7) % 256, (i * 11) % 256, i % 256]) for i in range(300)]
    add("made-map32-index16-right.tga", 1, 16, wide,
        lambda p: tuple(reversed(colours[struct.unpack("<H", p)[0]][:3])), descriptor=0x10,
        colour_map=b"".join(colours), map_bits=32)
    add("made-map32-alpha.tga", 1, 16, wide, lambda p: tuple(reversed(colours[struct.unpack("<H", p)[0]][:3])),
        descriptor=0x18, colour_map=b"".join(colours), map_bits=32,
        alpha=lambda p: colours[struct.unpack("<H", p)[0]][3])
    # Alpha bits that the writer never set: seen whole, as other readers show it.
    unset = [[bytes([(x * 9) % 256, (y * 17) % 256, (x + y) * 5 % 256, 0]) for x in range(width)] for y in range(height)]
    add("made-32-unset-alpha.tga", 2, 32, unset, lambda p: (p[2], p[1], p[0]), descriptor=0x08)
    grey_alpha = [[bytes([(x * 11 + y) % 256, (x * y) % 256]) for x in range(width)] for y in range(height)]
    add("made-grey16-rle-top.tga", 11, 16, grey_alpha, lambda p: (p[0],) * 3, descriptor=0x28, rle=True,
        alpha=lambda p: p[1])
    expected = os.path.join(folder, "..", "expected")
    os.makedirs(expected, exist_ok=True)
    for name, picture in pictures.items():
        picture.save(os.path.join(expected, name + ".ppm"))


def icns_pack(channel):
    """One channel packed as ICNS keeps it: runs of 3 or more as 128 + length - 3, the rest as length - 1."""
    out, at = b"", 0
    while at < len(channel):
        run = 1
        while at + run < len(channel) and run < 130 and channel[at + run] == channel[at]:
            run += 1
        if run >= 3:
            out += bytes([run + 125, channel[at]])
            at += run
            continue
        start = at
        while at < len(channel) and at - start < 128 and not (
                at + 2 < len(channel) and channel[at] == channel[at + 1] == channel[at + 2]):
            at += 1
        out += bytes([at - start - 1]) + bytes(channel[start:at])
    return out


def made_icons(folder, source):
    """Icons and cursors with transparent parts, by ImageMagick, netpbm and
    Pillow, and ICNS files written here: the largest member with colour comes
    after a 1-bit one and a smaller one, as in files that other readers take
    the first member of."""
    path = lambda name: os.path.join(folder, name)
    run("convert", source, "-define", "icon:auto-resize=32,16,48", f"ico:{path('im-alpha.ico')}")
    run("convert", source, "-alpha", "off", "-colors", "16", "-define", "icon:auto-resize=16,32",
        f"ico:{path('im-palette.ico')}")
    run("convert", source, "-resize", "256x256!", f"ico:{path('im-png-256.ico')}")
    pam = subprocess.run(["pngtopam", "-alphapam", source], check=True, stdout=subprocess.PIPE).stdout
    for name, options in (("netpbm.ico", []), ("netpbm-png.ico", ["-pngthreshold=1"])):
        out = subprocess.run(["pamtowinicon", *options], check=True, input=pam, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL).stdout
        with open(path(name), "wb") as file:
            file.write(out)
    with open(path("pillow.ppm"), "rb") as file:
        out = subprocess.run(["ppmtowinicon"], check=True, input=subprocess.run(
            ["pnmquant", "16"], check=True, input=file.read(), stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL).stdout, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    with open(path("netpbm-palette.ico"), "wb") as file:
        file.write(out)
    # A cursor is an icon with another kind in its header and hot spots for planes and depth.
    with open(path("im-alpha.ico"), "rb") as file:
        icon = bytearray(file.read())
    icon[2] = 2
    with open(path("im-alpha.cur"), "wb") as file:
        file.write(icon)
    # PNG content under an icon's name, as some sites serve their favicon.
    shutil.copy(source, path("png-content.ico"))
    # An icon of one 32-bit BMP picture, rows from the bottom up, blue, green,
    # red and alpha, with its mask after them; and one of a PNG picture.
    base = sample()
    expected = os.path.join(folder, "..", "expected")
    os.makedirs(expected, exist_ok=True)
    colours = b"".join(bytes((b, g, r, a)) for y in reversed(range(base.height))
                       for r, g, b, a in (base.getpixel((x, y)) for x in range(base.width)))
    mask = bytes((base.width + 31) // 32 * 4 * base.height)
    bmp = struct.pack("<IiiHHIIiiII", 40, base.width, base.height * 2, 1, 32, 0, len(colours), 0, 0, 0, 0)
    for name, data in (("made-alpha.ico", bmp + colours + mask), ("made-png.ico", png_bytes(base))):
        directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", base.width, base.height, 0, 0, 1, 32,
                                                                 len(data), 22)
        with open(path(name), "wb") as file:
            file.write(directory + data)
        keep_alpha(folder, name, base)
        base.convert("RGB").save(os.path.join(expected, name + ".ppm"))
    keep_alpha(folder, "png-content.ico", base)

    picture = sample(48, 48)

    def member(kind, data):
        return kind + struct.pack(">I", len(data) + 8) + data

    def packed(image, prefix=b""):
        bands = image.convert("RGB").split()
        return prefix + b"".join(icns_pack(list(band.getdata())) for band in bands)

    one_bit = member(b"ics#", bytes(64))
    small = member(b"is32", packed(picture.resize((16, 16))))
    large = member(b"ih32", packed(picture)) + member(b"h8mk", bytes(48 * 48))
    body = one_bit + small + large
    with open(path("made.icns"), "wb") as file:
        file.write(b"icns" + struct.pack(">I", len(body) + 8) + body)
    big = sample(128, 128)
    body = one_bit + member(b"it32", packed(big, bytes(4))) + member(b"ic11", open(source, "rb").read())
    with open(path("made-it32.icns"), "wb") as file:
        file.write(b"icns" + struct.pack(">I", len(body) + 8) + body)
    # An 8-bit member, the largest, before a smaller packed one; its colours
    # from the standard palette: a cube of 6 levels from white down, then
    # ramps of red, green, blue and grey without the cube's levels, then black.
    levels = [0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00]
    ramp = [0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11]
    palette = [(r, g, b) for r in levels for g in levels for b in levels][:215]
    for channel in range(4):
        palette += [tuple(v if channel in (c, 3) else 0 for c in range(3)) for v in ramp]
    palette.append((0, 0, 0))
    indices = bytes((x * 7 + y * 13) % 256 for y in range(32) for x in range(32))
    body = one_bit + small + member(b"icl8", indices)
    with open(path("made-icl8.icns"), "wb") as file:
        file.write(b"icns" + struct.pack(">I", len(body) + 8) + body)
    indexed = Image.new("RGB", (32, 32))
    indexed.putdata([palette[i] for i in indices])
    expected = os.path.join(folder, "..", "expected")
    os.makedirs(expected, exist_ok=True)
    indexed.save(os.path.join(expected, "made-icl8.icns.ppm"))
    # An ARGB member, alpha then red, green and blue, each packed.
    argb = sample(32, 32)
    channels = [argb.getchannel(c) for c in "ARGB"]
    body = one_bit + small + member(b"ic05", b"ARGB" + b"".join(icns_pack(list(c.getdata())) for c in channels))
    with open(path("made-argb.icns"), "wb") as file:
        file.write(b"icns" + struct.pack(">I", len(body) + 8) + body)
    argb.convert("RGB").save(os.path.join(expected, "made-argb.icns.ppm"))
    keep_alpha(folder, "made-argb.icns", argb)
    # A PNG member, the largest, after a smaller packed one.
    base = sample()
    body = one_bit + small + member(b"ic07", png_bytes(base))
    with open(path("made-png.icns"), "wb") as file:
        file.write(b"icns" + struct.pack(">I", len(body) + 8) + body)
    base.convert("RGB").save(os.path.join(expected, "made-png.icns.ppm"))
    keep_alpha(folder, "made-png.icns", base)
    body = one_bit + small + member(b"ic09", b"\0\0\0\x0cjP  \r\n\x87\n" + bytes(40))
    with open(path("made-jpeg2000.icns"), "wb") as file:
        file.write(b"icns" + struct.pack(">I", len(body) + 8) + body)


def tool_pictures(folder):
    """Pictures by libjpeg's, gifsicle's and libwebp's own writers."""
    path = lambda name: os.path.join(folder, name)
    ppm = path("pillow.ppm")
    for name, options in (("cjpeg.jpg", []), ("cjpeg-progressive.jpg", ["-progressive"]),
                          ("cjpeg-grey.jpg", ["-grayscale"]), ("cjpeg-444.jpg", ["-sample", "1x1"]),
                          ("cjpeg-restarts.jpg", ["-restart", "1"])):
        run("cjpeg", *options, "-outfile", path(name), ppm)
    gif = path("netpbm.gif")
    run("gifsicle", "--interlace", gif, "-o", path("gifsicle-interlaced.gif"))
    run("gifsicle", "--logical-screen", "45x30", "--position", "3,4", gif, "-o", path("gifsicle-offset.gif"))
    run("gifsicle", "--loopcount", gif, gif, "-o", path("gifsicle-animated.gif"))
    source = path("pillow-rgba.png")
    run("cwebp", "-quiet", "-q", "80", source, "-o", path("cwebp-lossy.webp"))
    run("cwebp", "-quiet", "-lossless", "-exact", source, "-o", path("cwebp-lossless.webp"))
    with Image.open(source) as picture:
        keep_alpha(folder, "cwebp-lossless.webp", picture)
    run("cwebp", "-quiet", "-q", "80", "-alpha_q", "50", "-exact", source, "-o", path("cwebp-lossy-alpha.webp"))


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
    keep_alpha(folder, "pillow-lossless.webp", base)
    # A transparent colour, which keeps its own colour in the palette.
    paletted = rgb.convert("P", palette=Image.ADAPTIVE, colors=64)
    paletted.save(path("pillow-trns.gif"), transparency=5, optimize=False)
    with Image.open(path("pillow-trns.gif")) as picture:
        keep_alpha(folder, "pillow-trns.gif", picture)
    rgb.save(path("pillow.tga"))
    base.save(path("pillow-rgba.tga"))
    rgb.save(path("pillow-rle.tga"), compression="tga_rle")
    base.save(path("pillow-rgba-rle.tga"), compression="tga_rle")
    base.convert("LA").save(path("pillow-grey-alpha-rle.tga"), compression="tga_rle")
    for name in ("pillow-rgba.tga", "pillow-rgba-rle.tga"):
        keep_alpha(folder, name, base)
    keep_alpha(folder, "pillow-grey-alpha-rle.tga", base.convert("LA"))
    rgb.convert("L").save(path("pillow-grey.tga"))
    rgb.convert("P", palette=Image.ADAPTIVE, colors=100).save(path("pillow-palette.tga"))
    rgb.convert("P", palette=Image.ADAPTIVE, colors=100).save(path("pillow-palette-rle.tga"), compression="tga_rle")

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
        ("im-cmyk.tif", ["-alpha", "off", "-colorspace", "CMYK"], "tiff"),
        ("im-white-4.tif", ["-alpha", "off", "-colorspace", "Gray", "-depth", "4", "-define",
                            "quantum:polarity=min-is-white"], "tiff"),
        ("im-rgba-16.png", ["-depth", "16"], "png"),
        ("im-rgba.tga", [], "tga"),
        ("im-rle.tga", ["-alpha", "off", "-compress", "RLE"], "tga"),
        ("im-palette.tga", ["-alpha", "off", "-colors", "60", "-type", "Palette"], "tga"),
        ("im-palette-rle.tga", ["-alpha", "off", "-colors", "60", "-type", "Palette", "-compress", "RLE"], "tga"),
        ("im-grey.tga", ["-alpha", "off", "-colorspace", "Gray"], "tga"),
        ("im-grey-rle.tga", ["-alpha", "off", "-colorspace", "Gray", "-compress", "RLE"], "tga"),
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
    made_icons(folder, source)
    tool_pictures(folder)
    os.remove(source)
    made_tiffs(folder)
    made_tgas(folder)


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
        if picture.mode == "P" and picture.format == "TIFF":
            # Pillow cuts the 16-bit entries of a TIFF colour map to their
            # high byte; they are rounded like 16-bit samples.
            entries = picture.tag_v2[320]
            count = len(entries) // 3
            colours = [(entries[c * count + i] * 255 + 32767) // 65535 for i in range(count) for c in range(3)]
            picture.putpalette(colours)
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
        expected = os.path.join(os.path.dirname(path), "..", "expected", os.path.basename(path) + ".ppm")
        if os.path.exists(expected):
            lines.append(f"{path}\t{os.path.relpath(expected, out)}\t0\t")
            continue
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
