#!/usr/bin/env python3
"""Writes the picture corpus that tests/render/picture_corpus_test.cpp reads.

Small picture files in the forms other programs write, each listed in corpus.tsv with what it
must give: the pixels in NAME.pam (straight RGBA, top row first) within a tolerance, or a refusal.
BMP, GIF, PNG and TIFF files are made here byte by byte with the standard library alone; the JPEG
files and the files marked "im-" come from ImageMagick's `convert` (Debian package imagemagick),
run with an argument list. The forms Qt's own readers get wrong are written by other programs:
ImageMagick, pngcrush (package pngcrush) adding a tRNS chunk, tiffcp (libtiff-tools) splitting
samples into planes, and PIL (python3-pil; files marked "pil-"); what each of those must give is
what ImageMagick decodes from it, checked against the pixels it was made from. Run it once from the
repository's root with Debian's python3 and commit what it writes:

    /usr/bin/python3 tools/make_picture_fixtures.py tests/fixtures/pictures

The files made here come out the same on every run; the other programs' may differ between their
versions.
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

OUT = sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures/pictures"
ROWS = []  # (file, expect, tolerance, qt, what)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def pam(pixels):
    h, w = len(pixels), len(pixels[0])
    head = f"P7\nWIDTH {w}\nHEIGHT {h}\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n".encode()
    return head + bytes(c for row in pixels for p in row for c in p)


def expect(name, pixels, what, tolerance=0, qt="same"):
    """A file that must decode to `pixels` (rows of (r, g, b, a)). tolerance: the largest
    difference of a channel; with "p", of the channels premultiplied by alpha (TIFF readers
    premultiply, so a colour under alpha 0 is gone). qt: whether Qt's own reader gives exactly our
    pixels ("same"), or gets this form wrong or refuses it ("wrong"), or chooses otherwise
    ("differs")."""
    stem = os.path.splitext(name)[0]
    write(stem + ".pam", pam(pixels))
    ROWS.append((name, stem + ".pam", tolerance, qt, what))


def refuse(name, what, qt="-"):
    ROWS.append((name, "refused", 0, qt, what))


def widen(v, bits):
    m = (1 << bits) - 1
    return (v * 255 + m // 2) // m


def transpose(p):
    return [list(r) for r in zip(*p)]


# EXIF orientation 1-8 applied to stored pixels: how the picture is shown.
def orient(p, o):
    mirror = lambda q: [list(reversed(r)) for r in q]
    flip = lambda q: list(reversed([list(r) for r in q]))
    cw = lambda q: mirror(transpose(q))  # a quarter turn clockwise
    return {1: lambda q: [list(r) for r in q], 2: mirror, 3: lambda q: flip(mirror(q)), 4: flip,
            5: transpose, 6: cw, 7: lambda q: cw(mirror(q)), 8: lambda q: flip(transpose(q))}[o](p)


# ---------------------------------------------------------------------------------------------
# BMP

W, H = 7, 5  # odd, so rows carry padding


def palette_of(n):
    return [((i * 37 + 20) % 256, (i * 91 + 7) % 256, (i * 53 + 140) % 256) for i in range(n)]


def index_grid(n, w=W, h=H):
    return [[(x + 3 * y) % n for x in range(w)] for y in range(h)]


def pack_indices(row, bits):
    out, acc, used = bytearray(), 0, 0
    for v in row:
        acc = (acc << bits) | v
        used += bits
        if used == 8:
            out.append(acc)
            acc, used = 0, 0
    if used:
        out.append(acc << (8 - used))
    return bytes(out)


def rows_data(rows, bottom_up=True, pad_last=True):
    rows = list(reversed(rows)) if bottom_up else list(rows)
    out = b""
    for i, r in enumerate(rows):
        pad = (-len(r)) % 4
        out += r + (b"\0" * pad if pad_last or i < len(rows) - 1 else b"")
    return out


def info_header(size, w, h, bits, comp=0, colours=0, masks=(0, 0, 0, 0)):
    b = struct.pack("<IiiHHIIiiII", size, w, h, 1, bits, comp, 0, 2835, 2835, colours, 0)
    if size >= 52:
        b += struct.pack("<III", *masks[:3])
    if size >= 56:
        b += struct.pack("<I", masks[3])
    if size >= 108:
        b += struct.pack("<I", 0x73524742) + bytes(36) + bytes(12)  # sRGB, end points, gamma
    if size >= 124:
        b += struct.pack("<IIII", 4, 0, 0, 0)  # intent, no profile
    if 40 < size < 52 or 56 < size < 108:  # an OS/2 2.x header: its own fields, zero here
        b += bytes(size - len(b))
    assert len(b) == size, (size, len(b))
    return b


def core_header(w, h, bits):
    return struct.pack("<IHHHH", 12, w, h, 1, bits)


def bmp_file(header, palette=b"", data=b"", extra=b""):
    off = 14 + len(header) + len(extra) + len(palette)
    return b"BM" + struct.pack("<IHHI", off + len(data), 0, 0, off) + header + extra + palette + data


def pal_bytes(pal, entry=4):
    return b"".join(bytes([b, g, r]) + (b"\0" if entry == 4 else b"") for r, g, b in pal)


def paletted(name, bits, header_kind, what, colours=0, bottom_up=True, qt="same"):
    n = colours or (1 << bits)
    pal = palette_of(n)
    grid = index_grid(n)
    data = rows_data([pack_indices(r, bits) for r in grid], bottom_up)
    if header_kind == "core":
        head, entry = core_header(W, H, bits), 3
    else:
        size = {"info": 40, "os2": 64, "os2short": 16}[header_kind]
        head = info_header(size, W, H if bottom_up else -H, bits, 0, colours)[:size] if size != 16 else \
            struct.pack("<IIIHH", 16, W, H, 1, bits)
        entry = 4
    write(name, bmp_file(head, pal_bytes(pal, entry), data))
    expect(name, [[pal[i] + (255,) for i in r] for r in grid], what, qt=qt)


def channels(x, y, m, w=W, h=H):
    r = x * m // (w - 1)
    g = y * m // (h - 1)
    b = (x + y) * m // (w + h - 2)
    return r, g, b


def fields(name, bits, masks, header_size, comp, what, bottom_up=True, qt="same"):
    shifts = [(mk & -mk).bit_length() - 1 if mk else 0 for mk in masks]
    widths = [bin(mk).count("1") for mk in masks]
    rows, want = [], []
    for y in range(H):
        row, wrow = b"", []
        for x in range(W):
            vals = [channels(x, y, (1 << widths[c]) - 1)[c] if widths[c] else 0 for c in range(3)]
            alpha = ((1 << widths[3]) - 1) - (x * ((1 << widths[3]) - 1) // (W - 1)) if widths[3] else 0
            vals.append(alpha)
            p = 0
            for c in range(4):
                p |= vals[c] << shifts[c]
            row += struct.pack("<H" if bits == 16 else "<I", p)
            wrow.append(tuple(widen(vals[c], widths[c]) if widths[c] else 0 for c in range(3)) +
                        (widen(alpha, widths[3]) if widths[3] else 255,))
        rows.append(row)
        want.append(wrow)
    extra = b""
    if header_size == 40 and comp == 3:
        extra = struct.pack("<III", *masks[:3])
    elif header_size == 40 and comp == 6:
        extra = struct.pack("<IIII", *masks)
    head = info_header(header_size, W, H if bottom_up else -H, bits, comp, 0, masks)
    write(name, bmp_file(head, b"", rows_data(rows, bottom_up), extra))
    expect(name, want, what, qt=qt)


def make_bmps():
    paletted("bmp-core-1.bmp", 1, "core", "OS/2 core header, 1 bit")
    paletted("bmp-core-4.bmp", 4, "core", "OS/2 core header, 4 bits")
    paletted("bmp-core-8.bmp", 8, "core", "OS/2 core header, 8 bits")
    paletted("bmp-os2v2-8.bmp", 8, "os2", "OS/2 2.x 64-byte header, 8 bits")
    paletted("bmp-os2v2short-4.bmp", 4, "os2short", "OS/2 2.x header cut to 16 bytes, 4 bits", qt="wrong")
    paletted("bmp-v3-1.bmp", 1, "info", "info header, 1 bit")
    paletted("bmp-v3-2.bmp", 2, "info", "info header, 2 bits (Windows CE)", qt="wrong")
    paletted("bmp-v3-4.bmp", 4, "info", "info header, 4 bits")
    paletted("bmp-v3-8.bmp", 8, "info", "info header, 8 bits")
    paletted("bmp-v3-8-3colours.bmp", 8, "info", "8 bits with a palette of 3", colours=3)
    paletted("bmp-v3-8-topdown.bmp", 8, "info", "8 bits, rows top-down", bottom_up=False)

    # 24 bits, and a top-down one whose last row's padding is left out.
    grid = [[(x * 40, y * 60, (x + y) * 20, 255) for x in range(W)] for y in range(H)]
    rows = [b"".join(bytes([b, g, r]) for r, g, b, _ in row) for row in grid]
    write("bmp-v3-24.bmp", bmp_file(info_header(40, W, H, 24), b"", rows_data(rows)))
    expect("bmp-v3-24.bmp", grid, "info header, 24 bits")
    write("bmp-v3-24-topdown.bmp", bmp_file(info_header(40, W, -H, 24), b"", rows_data(rows, False, False)))
    expect("bmp-v3-24-topdown.bmp", grid, "24 bits, top-down, last row unpadded", qt="wrong")
    write("bmp-core-24.bmp", bmp_file(core_header(W, H, 24), b"", rows_data(rows)))
    expect("bmp-core-24.bmp", grid, "OS/2 core header, 24 bits")
    # 32 bits without bit fields: the fourth byte is unused, whatever it holds.
    rows32 = [b"".join(bytes([b, g, r, 0x37]) for r, g, b, _ in row) for row in grid]
    write("bmp-v3-32.bmp", bmp_file(info_header(40, W, H, 32), b"", rows_data(rows32)))
    expect("bmp-v3-32.bmp", grid, "info header, 32 bits, fourth byte unused")

    fields("bmp-v3-16.bmp", 16, (0x7C00, 0x03E0, 0x001F, 0), 40, 0, "16 bits 5-5-5 without bit fields", qt="wrong")
    fields("bmp-v3-16-565.bmp", 16, (0xF800, 0x07E0, 0x001F, 0), 40, 3, "16 bits 5-6-5 bit fields", qt="wrong")
    fields("bmp-v3-16-555.bmp", 16, (0x7C00, 0x03E0, 0x001F, 0), 40, 3, "16 bits 5-5-5 bit fields", qt="wrong")
    fields("bmp-v3-32-fields.bmp", 32, (0xFF0000, 0xFF00, 0xFF, 0), 40, 3, "32 bits 8-8-8 bit fields")
    fields("bmp-v3-32-alphafields.bmp", 32, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), 40, 6,
           "32 bits, BI_ALPHABITFIELDS", qt="wrong")
    fields("bmp-v2-16-565.bmp", 16, (0xF800, 0x07E0, 0x001F, 0), 52, 3, "52-byte header, 5-6-5", qt="wrong")
    fields("bmp-v3a-16-4444.bmp", 16, (0x0F00, 0x00F0, 0x000F, 0xF000), 56, 3, "56-byte header, 4-4-4-4 with alpha",
           qt="wrong")
    fields("bmp-v4-32-argb.bmp", 32, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), 108, 3, "v4 header, 8-8-8-8 with alpha")
    fields("bmp-v4-32-1010102.bmp", 32, (0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000), 108, 3,
           "v4 header, 10-10-10-2", qt="wrong")
    fields("bmp-v5-16-1555.bmp", 16, (0x7C00, 0x03E0, 0x001F, 0x8000), 124, 3, "v5 header, 1-5-5-5 with alpha",
           qt="wrong")
    fields("bmp-v5-32-argb-topdown.bmp", 32, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), 124, 3,
           "v5 header, 8-8-8-8 with alpha, top-down", bottom_up=False)

    # RLE8 and RLE4 of an 8 x 4 picture, rows bottom-up: runs, literal stretches, a jump, the ends.
    pal = palette_of(16)
    rle8 = bytes([3, 1, 0, 3, 2, 3, 4, 0, 2, 9, 0, 0,   # row 0: 1 1 1 2 3 4 9 9
                  8, 5, 0, 0,                           # row 1: 5 x 8
                  2, 6, 0, 2, 3, 1,                     # row 2: 6 6, then a jump to x 5 of row 3
                  3, 7, 0, 1])                          # row 3: x 5-7: 7 7 7; end of the picture
    idx = [[1, 1, 1, 2, 3, 4, 9, 9], [5] * 8, [6, 6, 0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 7, 7, 7]]
    want = [[pal[i] + (255,) for i in r] for r in reversed(idx)]
    write("bmp-rle8.bmp", bmp_file(info_header(40, 8, 4, 8, 1, 16), pal_bytes(pal), rle8))
    # Pixels jumped over take the palette's first colour; Qt's reader leaves them transparent.
    expect("bmp-rle8.bmp", want, "RLE8: runs, literals, a jump, the ends", qt="differs")
    rle4 = bytes([3, 0x12, 0, 3, 0x34, 0x50, 2, 0x99, 0, 0,  # row 0: 1 2 1 3 4 5 9 9
                  8, 0x55, 0, 0,                           # row 1: 5 x 8
                  2, 0x66, 0, 2, 3, 1,                     # row 2: 6 6, jump to x 5 of row 3
                  3, 0x77, 0, 1])                          # row 3: 7 7 7, end
    idx4 = [[1, 2, 1, 3, 4, 5, 9, 9], [5] * 8, [6, 6, 0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 7, 7, 7]]
    write("bmp-rle4.bmp", bmp_file(info_header(40, 8, 4, 4, 2, 16), pal_bytes(pal), rle4))
    expect("bmp-rle4.bmp", [[pal[i] + (255,) for i in r] for r in reversed(idx4)], "RLE4: runs, literals, a jump, the ends", qt="differs")

    # Damaged files: nothing of them may reach a page.
    whole = bmp_file(info_header(40, W, H, 24), b"", rows_data(rows))
    write("bad-bmp-24-cut.bmp", whole[:len(whole) - 30])
    refuse("bad-bmp-24-cut.bmp", "24 bits, pixel data cut short mid-bitmap", qt="black rows")
    write("bad-bmp-rle8-cut.bmp", bmp_file(info_header(40, 8, 4, 8, 1, 16), pal_bytes(pal), rle8[:16]))
    refuse("bad-bmp-rle8-cut.bmp", "RLE8 ending before its last rows", qt="blank rows")
    write("bad-bmp-rle4-cut.bmp", bmp_file(info_header(40, 8, 4, 4, 2, 16), pal_bytes(pal), rle4[:12]))
    refuse("bad-bmp-rle4-cut.bmp", "RLE4 ending before its last rows", qt="blank rows")
    pal3 = palette_of(3)
    grid9 = index_grid(9)
    write("bad-bmp-8-index.bmp", bmp_file(info_header(40, W, H, 8, 0, 3), pal_bytes(pal3),
                                          rows_data([bytes(r) for r in grid9])))
    refuse("bad-bmp-8-index.bmp", "8 bits, indices past a palette of 3", qt="transparent holes")
    write("bad-bmp-rle8-index.bmp", bmp_file(info_header(40, 8, 4, 8, 1, 8), pal_bytes(pal[:8]), rle8))
    refuse("bad-bmp-rle8-index.bmp", "RLE8 with an index past a palette of 8", qt="transparent holes")
    write("bad-bmp-header-only.bmp", bmp_file(info_header(40, W, H, 24)))
    refuse("bad-bmp-header-only.bmp", "headers without pixels")
    write("bad-bmp-fields-24.bmp", bmp_file(info_header(40, W, H, 24, 3), b"", rows_data(rows), struct.pack("<III", 0xFF0000, 0xFF00, 0xFF)))
    refuse("bad-bmp-fields-24.bmp", "bit fields on 24 bits, which no reader defines")


# ---------------------------------------------------------------------------------------------
# GIF: LZW with a clear code often enough that the code size never grows.

def lzw_literals(indices, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    size = min_size + 1
    codes, run = [clear], 0
    for v in indices:
        if run == (1 << min_size) - 2:
            codes.append(clear)
            run = 0
        codes.append(v)
        run += 1
    codes.append(end)
    acc, used, out = 0, 0, bytearray()
    for c in codes:
        acc |= c << used
        used += size
        while used >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            used -= 8
    if used:
        out.append(acc & 0xFF)
    blocks = b"".join(bytes([len(out[i:i + 255])]) + bytes(out[i:i + 255]) for i in range(0, len(out), 255))
    return bytes([min_size]) + blocks + b"\0"


def gif_frame(grid, left=0, top=0, interlace=False, transparent=None, delay=0):
    h, w = len(grid), len(grid[0])
    order = list(range(h))
    if interlace:
        order = list(range(0, h, 8)) + list(range(4, h, 8)) + list(range(2, h, 4)) + list(range(1, h, 2))
    out = b""
    if transparent is not None or delay:
        out += b"\x21\xF9\x04" + bytes([1 if transparent is not None else 0]) + struct.pack("<H", delay) + \
               bytes([transparent or 0]) + b"\0"
    out += b"\x2C" + struct.pack("<HHHH", left, top, w, h) + bytes([0x40 if interlace else 0])
    return out + lzw_literals([v for y in order for v in grid[y]], 4)


def gif_file(w, h, pal, frames, loop=False):
    pal = (pal + [(0, 0, 0)] * 16)[:16]
    out = b"GIF89a" + struct.pack("<HH", w, h) + bytes([0xF3, 0, 0]) + b"".join(bytes(c) for c in pal)
    if loop:
        out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    return out + b"".join(frames) + b"\x3B"


def make_gifs():
    pal = palette_of(16)
    w, h = 9, 11  # more than eight rows, so every interlace pass has some
    grid = [[(x + 2 * y) % 16 for x in range(w)] for y in range(h)]
    shown = [[pal[i] + (255,) for i in r] for r in grid]
    write("gif-static.gif", gif_file(w, h, pal, [gif_frame(grid)]))
    expect("gif-static.gif", shown, "GIF, one frame")
    write("gif-interlaced.gif", gif_file(w, h, pal, [gif_frame(grid, interlace=True)]))
    expect("gif-interlaced.gif", shown, "GIF, interlaced")
    write("gif-transparent.gif", gif_file(w, h, pal, [gif_frame(grid, transparent=3)]))
    expect("gif-transparent.gif", [[pal[i] + ((0 if i == 3 else 255),) for i in r] for r in grid],
           "GIF with a transparent index")
    other = [[(5 * x + y) % 16 for x in range(w)] for y in range(h)]
    write("gif-animated.gif", gif_file(w, h, pal, [gif_frame(grid, delay=10), gif_frame(other, delay=10)], loop=True))
    expect("gif-animated.gif", shown, "GIF, two frames: the first is the picture")
    # A frame smaller than the screen: the rest is transparent, as other decoders leave it (Qt's
    # reader fills it with the background colour, opaque).
    small = [r[:4] for r in grid[:3]]
    write("gif-partial-frame.gif", gif_file(w, h, pal, [gif_frame(small, left=2, top=5)]))
    expect("gif-partial-frame.gif",
           [[pal[grid[y - 5][x - 2]] + (255,) if 2 <= x < 6 and 5 <= y < 8 else (0, 0, 0, 0) for x in range(w)]
            for y in range(h)], "GIF whose frame covers part of its screen", qt="wrong")


# ---------------------------------------------------------------------------------------------
# PNG

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_file(w, h, colour, depth, rows, extra=b"", interlace=False, pixels=None, bpp=None):
    """rows: the packed sample bytes of each row; for interlace, `pixels` (rows of sample byte
    strings per pixel) is split into the seven passes instead."""
    if interlace:
        raw = b""
        for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
                               (0, 1, 1, 2)):
            for y in range(y0, h, dy):
                line = b"".join(pixels[y][x] for x in range(x0, w, dx))
                if line:
                    raw += b"\0" + line
    else:
        raw = b"".join(b"\0" + r for r in rows)
    ihdr = struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, 1 if interlace else 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw, 9)) + \
        chunk(b"IEND", b"")


def make_pngs():
    w, h = 9, 10
    grey = [[(x * 28 + y * 5) % 256 for x in range(w)] for y in range(h)]
    write("png-grey.png", png_file(w, h, 0, 8, [bytes(r) for r in grey]))
    expect("png-grey.png", [[(v, v, v, 255) for v in r] for r in grey], "PNG grey, 8 bits")
    alpha = [[(y * 25 + x) % 256 for x in range(w)] for y in range(h)]
    write("png-grey-alpha.png", png_file(w, h, 4, 8, [bytes(c for v, a in zip(r, ra) for c in (v, a))
                                                      for r, ra in zip(grey, alpha)]))
    expect("png-grey-alpha.png", [[(v, v, v, a) for v, a in zip(r, ra)] for r, ra in zip(grey, alpha)],
           "PNG grey with alpha")
    pal = palette_of(6)
    grid = index_grid(6, w, h)
    trns = bytes([0, 128, 255, 40])  # entries 4 and 5 stay opaque
    write("png-palette-trns.png", png_file(w, h, 3, 8, [bytes(r) for r in grid],
                                           chunk(b"PLTE", b"".join(bytes(c) for c in pal)) + chunk(b"tRNS", trns)))
    expect("png-palette-trns.png", [[pal[i] + ((trns[i] if i < 4 else 255),) for i in r] for r in grid],
           "PNG palette with tRNS")
    rgba = [[(x * 30, y * 25, (x * y * 7) % 256, (x * 29 + y * 3) % 256) for x in range(w)] for y in range(h)]
    # 16 bits a channel, every value a multiple of 257, so any fair narrowing gives the byte back.
    write("png-rgba16.png", png_file(w, h, 6, 16, [b"".join(struct.pack(">HHHH", *(c * 257 for c in p)) for p in r)
                                                   for r in rgba]))
    expect("png-rgba16.png", rgba, "PNG RGBA, 16 bits a channel")
    write("png-interlaced.png", png_file(w, h, 6, 8, None, interlace=True,
                                         pixels=[[bytes(p) for p in r] for r in rgba]))
    expect("png-interlaced.png", rgba, "PNG RGBA, Adam7 interlaced")
    good = png_file(w, h, 6, 8, [b"".join(bytes(p) for p in r) for r in rgba])
    write("bad-png-cut.png", good[:len(good) // 2])
    refuse("bad-png-cut.png", "PNG cut short in its pixel data")


# ---------------------------------------------------------------------------------------------
# TIFF: uncompressed, little-endian, one strip a page.

def tiff_file(pages):
    """pages: (pixels rows of (r, g, b, a), extra_samples or None, orientation)."""
    out = bytearray(b"II*\0\0\0\0\0")
    ifd_links = []
    for pixels, extra, orientation in pages:
        h, w = len(pixels), len(pixels[0])
        spp = 3 if extra is None else 4
        data = bytes(c for r in pixels for p in r for c in p[:spp])
        data_at = len(out)
        out += data
        if len(out) % 2:
            out += b"\0"
        bits_at = len(out)
        out += struct.pack("<" + "H" * spp, *([8] * spp))
        entries = [(256, 3, 1, w), (257, 3, 1, h), (258, 3, spp, bits_at), (259, 3, 1, 1), (262, 3, 1, 2),
                   (273, 4, 1, data_at), (274, 3, 1, orientation), (277, 3, 1, spp), (278, 3, 1, h),
                   (279, 4, 1, len(data)), (284, 3, 1, 1)]
        if extra is not None:
            entries.append((338, 3, 1, extra))
        ifd_at = len(out)
        ifd_links.append(ifd_at)
        out += struct.pack("<H", len(entries))
        for tag, kind, count, value in entries:
            if kind == 3 and count == 1:
                out += struct.pack("<HHIHH", tag, kind, count, value, 0)
            else:
                out += struct.pack("<HHII", tag, kind, count, value)
        out += b"\0\0\0\0"  # next page, patched below
    struct.pack_into("<I", out, 4, ifd_links[0])
    for here, following in zip(ifd_links, ifd_links[1:]):
        n = struct.unpack_from("<H", out, here)[0]
        struct.pack_into("<I", out, here + 2 + 12 * n, following)
    return bytes(out)


def make_tiffs():
    w, h = 6, 5
    rgba = [[(x * 40, y * 50, 200 - x * 20, (x * 50 + y * 10) % 256) for x in range(w)] for y in range(h)]
    write("tiff-alpha.tif", tiff_file([(rgba, 2, 1)]))
    expect("tiff-alpha.tif", rgba, "TIFF RGBA, unassociated alpha", tolerance="1p")
    second = [[(255 - x * 10, 0, y * 9, 255) for x in range(4)] for y in range(3)]
    opaque = [[p[:3] + (255,) for p in r] for r in rgba]
    write("tiff-pages.tif", tiff_file([(opaque, None, 1), (second, None, 1)]))
    expect("tiff-pages.tif", opaque, "TIFF of two pages: the first is the picture")
    write("tiff-orientation6.tif", tiff_file([(opaque, None, 6)]))
    expect("tiff-orientation6.tif", orient(opaque, 6), "TIFF with orientation 6")


# ---------------------------------------------------------------------------------------------
# JPEG and ImageMagick's own files

def ppm(pixels):
    h, w = len(pixels), len(pixels[0])
    return f"P6\n{w} {h}\n255\n".encode() + bytes(c for r in pixels for p in r for c in p[:3])


def convert(args):
    subprocess.run(["convert"] + args, check=True)


def with_orientation(jpeg, o):
    tiff = b"II*\0\x08\0\0\0\x01\0" + struct.pack("<HHIHH", 0x112, 3, 1, o, 0) + b"\0\0\0\0"
    payload = b"Exif\0\0" + tiff
    return jpeg[:2] + b"\xFF\xE1" + struct.pack(">H", len(payload) + 2) + payload + jpeg[2:]


def make_imagemagick(tmp):
    # Six 16 x 16 blocks of one colour each: every block is whole JPEG blocks, so it decodes close
    # to its colour, and no two orientations look alike.
    colours = [(230, 30, 30), (30, 200, 40), (40, 50, 220), (240, 240, 240), (20, 20, 20), (230, 200, 30)]
    blocks = [[colours[(y // 16) * 3 + x // 16] + (255,) for x in range(48)] for y in range(32)]
    src = os.path.join(tmp, "blocks.ppm")
    with open(src, "wb") as f:
        f.write(ppm(blocks))
    base = os.path.join(tmp, "base.jpg")
    convert([src, "-quality", "95", "-sampling-factor", "1x1", base])
    with open(base, "rb") as f:
        jpeg = f.read()
    write("jpeg-baseline.jpg", jpeg)
    expect("jpeg-baseline.jpg", blocks, "JPEG baseline (ImageMagick)", tolerance=12)
    convert([src, "-quality", "95", "-interlace", "JPEG", os.path.join(OUT, "jpeg-progressive.jpg")])
    expect("jpeg-progressive.jpg", blocks, "JPEG progressive (ImageMagick)", tolerance=12)
    convert([src, "-quality", "95", "-colorspace", "CMYK", os.path.join(OUT, "jpeg-cmyk.jpg")])
    expect("jpeg-cmyk.jpg", blocks, "JPEG CMYK, Adobe (ImageMagick)", tolerance=12)
    for o in range(1, 9):
        name = f"jpeg-orientation{o}.jpg"
        write(name, with_orientation(jpeg, o))
        expect(name, orient(blocks, o), f"JPEG with EXIF orientation {o}", tolerance=12)

    # BMP and GIF forms as ImageMagick writes them, from pictures of few colours.
    w, h = 9, 7
    few = [[colours[(x // 3 + y // 2) % 6] + (255,) for x in range(w)] for y in range(h)]
    fsrc = os.path.join(tmp, "few.ppm")
    with open(fsrc, "wb") as f:
        f.write(ppm(few))
    convert([fsrc, "-type", "TrueColor", "BMP3:" + os.path.join(OUT, "im-bmp3-24.bmp")])
    expect("im-bmp3-24.bmp", few, "ImageMagick BMP3, 24 bits")
    convert([fsrc, "-type", "Palette", "-compress", "RLE", "BMP3:" + os.path.join(OUT, "im-bmp3-rle8.bmp")])
    expect("im-bmp3-rle8.bmp", few, "ImageMagick BMP3, RLE8")
    convert([fsrc, "-type", "Palette", "BMP2:" + os.path.join(OUT, "im-bmp2-8.bmp")])
    expect("im-bmp2-8.bmp", few, "ImageMagick BMP2 (OS/2 core header), 8 bits")
    convert([fsrc, "-define", "bmp:subtype=RGB565", os.path.join(OUT, "im-bmp-565.bmp")])
    expect("im-bmp-565.bmp", few, "ImageMagick BMP, 5-6-5", tolerance=8, qt="wrong")
    alpha = [[p[:3] + ((x * 30 + y * 7) % 256,) for x, p in enumerate(r)] for y, r in enumerate(few)]
    asrc = os.path.join(tmp, "alpha.png")
    with open(asrc, "wb") as f:
        f.write(png_file(w, h, 6, 8, [b"".join(bytes(p) for p in r) for r in alpha]))
    convert([asrc, "BMP:" + os.path.join(OUT, "im-bmp-v5-argb.bmp")])
    expect("im-bmp-v5-argb.bmp", alpha, "ImageMagick BMP v5, 8-8-8-8 with alpha")
    convert([fsrc, "+dither", "-interlace", "GIF", os.path.join(OUT, "im-gif-interlaced.gif")])
    expect("im-gif-interlaced.gif", few, "ImageMagick GIF, interlaced")
    fsrc2 = os.path.join(tmp, "few2.ppm")
    with open(fsrc2, "wb") as f:
        f.write(ppm([list(reversed(r)) for r in few]))
    convert(["-delay", "20", fsrc, fsrc2, "+dither", "-loop", "0", os.path.join(OUT, "im-gif-animated.gif")])
    expect("im-gif-animated.gif", few, "ImageMagick GIF, two frames")
    convert([asrc, "-alpha", "on", "-define", "tiff:alpha=unassociated", "-compress", "LZW",
             os.path.join(OUT, "im-tiff-alpha.tif")])
    expect("im-tiff-alpha.tif", alpha, "ImageMagick TIFF, LZW with alpha", tolerance="1p")


# ---------------------------------------------------------------------------------------------
# Forms Qt's own readers get wrong, written by other programs: ImageMagick, pngcrush, libtiff's
# tiffcp and PIL (Debian's python3-pil). What each must give is what ImageMagick decodes from it,
# checked here against the pixels the file was made from.

def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def netpbm16(rows, grey=False):
    h, w = len(rows), len(rows[0])
    head = f"P{5 if grey else 6}\n{w} {h}\n65535\n".encode()
    return head + b"".join(struct.pack(">H", v) for r in rows for p in r for v in ((p,) if grey else p))


def imagemagick_pixels(path, *options):
    """The file as ImageMagick decodes it: rows of (r, g, b, a), 8 bits a channel."""
    out = subprocess.run(["convert", path, *options, "-alpha", "on", "-depth", "8", "pam:-"], check=True,
                         capture_output=True).stdout
    end = out.index(b"ENDHDR\n")
    fields = dict(line.split(b" ", 1) for line in out[:end].split(b"\n")[1:] if b" " in line)
    w, h, d = int(fields[b"WIDTH"]), int(fields[b"HEIGHT"]), int(fields[b"DEPTH"])
    data = out[end + 7:]
    widen = {1: lambda s: s * 3 + (255,), 2: lambda s: s[:1] * 3 + s[1:], 3: lambda s: s + (255,), 4: tuple}[d]
    return [[widen(tuple(data[d * (y * w + x):d * (y * w + x) + d])) for x in range(w)] for y in range(h)]


def expect_as_decoded(name, made, what, tolerance=0, qt="wrong", options=()):
    """A row whose pixels are ImageMagick's decode of the file, which must agree with `made`, the
    pixels the file was made from, within the row's tolerance."""
    got = imagemagick_pixels(os.path.join(OUT, name), *options)
    premultiplied = str(tolerance).endswith("p")
    most = int(str(tolerance).rstrip("p"))
    look = (lambda p: tuple((c * p[3] + 127) // 255 for c in p[:3]) + (p[3],)) if premultiplied else tuple
    assert len(got) == len(made) and len(got[0]) == len(made[0]), name
    for gr, mr in zip(got, made):
        for g, m in zip(gr, mr):
            assert max(abs(a - b) for a, b in zip(look(g), look(m))) <= most, (name, g, m)
    expect(name, got, what, tolerance, qt)


def make_with_other_tools(tmp):
    # PNG, 16 bits, RGB keyed on white: ImageMagick writes it, pngcrush adds the tRNS chunk. One
    # pixel is white but for the last bit of blue, one but for the low byte of green: both opaque.
    w, h = 7, 5
    rgb = [[((x * 40) % 256 * 257, (y * 60) % 256 * 257, ((x + y) * 20) % 256 * 257) for x in range(w)]
           for y in range(h)]
    for x, y in ((1, 1), (3, 2), (6, 4)):
        rgb[y][x] = (65535, 65535, 65535)
    rgb[0][5] = (65535, 65535, 65534)
    rgb[2][0] = (65535, 65279, 65535)
    src = os.path.join(tmp, "rgb16.ppm")
    with open(src, "wb") as f:
        f.write(netpbm16(rgb))
    plain = os.path.join(tmp, "rgb16.png")
    run(["convert", src, "-depth", "16", "-define", "png:color-type=2", "-define", "png:bit-depth=16",
         "-define", "png:exclude-chunk=date,time", plain])  # no dates: the file comes out the same each run
    run(["pngcrush", "-q", "-trns", "0", "65535", "65535", "65535", "0", plain,
         os.path.join(OUT, "im-png-rgb16-trns.png")])
    made = [[tuple(round(c / 257) for c in p) + (0 if p == (65535,) * 3 else 255,) for p in r] for r in rgb]
    # A channel one step below 65535 narrows to 254 or 255, depending on the decoder.
    expect_as_decoded("im-png-rgb16-trns.png", made, "PNG RGB 16 bits, tRNS on white (ImageMagick, pngcrush)", 1)

    # PNG, 16 bits, grey keyed on a middle grey, written by PIL; one pixel a step above the key.
    grey = [[((x * 37 + y * 11) % 256) * 257 for x in range(w)] for y in range(h)]
    grey[1][1] = grey[3][4] = 32896
    grey[2][2] = 32897
    grey[0][6] = 0
    src = os.path.join(tmp, "grey16.pgm")
    with open(src, "wb") as f:
        f.write(netpbm16(grey, grey=True))
    from PIL import Image  # Debian's python3-pil
    Image.open(src).save(os.path.join(OUT, "pil-png-grey16-trns.png"), transparency=32896)
    made = [[(round(v / 257),) * 3 + (0 if v == 32896 else 255,) for v in r] for r in grey]
    expect_as_decoded("pil-png-grey16-trns.png", made, "PNG grey 16 bits, tRNS on a middle grey (PIL)", 1, qt="same")

    # GIF cut short inside its image data (ImageMagick, from a picture of many small blocks).
    colours = [(230, 30, 30), (30, 200, 40), (40, 50, 220), (240, 240, 240), (20, 20, 20), (230, 200, 30),
               (100, 100, 200), (0, 120, 120)]
    noisy = [[colours[(x * 7 + y * 13 + (x * y) % 5) % 8] + (255,) for x in range(40)] for y in range(30)]
    src = os.path.join(tmp, "noisy.ppm")
    with open(src, "wb") as f:
        f.write(ppm(noisy))
    whole = os.path.join(tmp, "noisy.gif")
    run(["convert", src, "+dither", whole])
    with open(whole, "rb") as f:
        gif = f.read()
    write("im-gif-cut.gif", gif[:len(gif) * 7 // 10])
    refuse("im-gif-cut.gif", "GIF cut short in its image data (ImageMagick)", qt="black rows")

    # GIF whose only frame, 4 x 3 at (2, 5), is smaller than its 9 x 11 screen.
    small = [[colours[(x + y) % 6] + (255,) for x in range(4)] for y in range(3)]
    src = os.path.join(tmp, "small.ppm")
    with open(src, "wb") as f:
        f.write(ppm(small))
    run(["convert", src, "-repage", "9x11+2+5", "+dither", os.path.join(OUT, "im-gif-partial-frame.gif")])
    made = [[small[y - 5][x - 2] if 2 <= x < 6 and 5 <= y < 8 else (0, 0, 0, 0) for x in range(9)] for y in range(11)]
    expect_as_decoded("im-gif-partial-frame.gif", made, "GIF whose frame covers part of its screen (ImageMagick)",
                      options=("-background", "none", "-flatten"))

    # TIFF, RGB 16 bits in separate planes, deflated (ImageMagick).
    w, h = 6, 5
    rgb = [[((x * 40) * 257, (y * 50) * 257, (200 - x * 20) * 257 + x) for x in range(w)] for y in range(h)]
    src = os.path.join(tmp, "planes.ppm")
    with open(src, "wb") as f:
        f.write(netpbm16(rgb))
    run(["convert", src, "-depth", "16", "-interlace", "plane", "-compress", "zip",
         os.path.join(OUT, "im-tiff-rgb16-planes.tif")])
    made = [[tuple(round(c / 257) for c in p) + (255,) for p in r] for r in rgb]
    expect_as_decoded("im-tiff-rgb16-planes.tif", made, "TIFF RGB 16 bits in separate planes (ImageMagick)")

    # TIFF, RGBA 8 bits, unassociated alpha, turned into separate planes by tiffcp.
    rgba = [[(x * 40, y * 50, 200 - x * 20, (x * 50 + y * 10) % 256) for x in range(w)] for y in range(h)]
    src = os.path.join(tmp, "rgba.png")
    with open(src, "wb") as f:
        f.write(png_file(w, h, 6, 8, [b"".join(bytes(p) for p in r) for r in rgba]))
    contiguous = os.path.join(tmp, "rgba.tif")
    run(["convert", src, "-alpha", "on", "-define", "tiff:alpha=unassociated", "-compress", "none", contiguous])
    run(["tiffcp", "-p", "separate", contiguous, os.path.join(OUT, "tiffcp-tiff-rgba-planes.tif")])
    expect_as_decoded("tiffcp-tiff-rgba-planes.tif", rgba, "TIFF RGBA 8 bits in separate planes (tiffcp)", "1p",
                      qt="same")
    # The same at 16 bits, straight from ImageMagick.
    run(["convert", src, "-depth", "16", "-alpha", "on", "-define", "tiff:alpha=unassociated", "-interlace", "plane",
         os.path.join(OUT, "im-tiff-rgba16-planes.tif")])
    expect_as_decoded("im-tiff-rgba16-planes.tif", rgba, "TIFF RGBA 16 bits in separate planes (ImageMagick)", "1p")

    # TIFF, grey with premultiplied (associated) alpha, at 8 and 16 bits (ImageMagick).
    ga = [[((x * 45 + y * 7) % 256, (x * 50 + y * 10 + 5) % 256) for x in range(w)] for y in range(h)]
    src = os.path.join(tmp, "grey-alpha.png")
    with open(src, "wb") as f:
        f.write(png_file(w, h, 4, 8, [bytes(c for p in r for c in p) for r in ga]))
    made = [[(v, v, v, a) for v, a in r] for r in ga]
    for depth in (8, 16):
        name = f"im-tiff-grey{depth}-premultiplied.tif"
        run(["convert", src, "-depth", str(depth), "-alpha", "on", "-define", "tiff:alpha=associated", os.path.join(OUT, name)])
        expect_as_decoded(name, made, f"TIFF grey {depth} bits with premultiplied alpha (ImageMagick)", "1p")


def main():
    os.makedirs(OUT, exist_ok=True)
    make_bmps()
    make_gifs()
    make_pngs()
    make_tiffs()
    with tempfile.TemporaryDirectory() as tmp:
        make_imagemagick(tmp)
        make_with_other_tools(tmp)
    with open(os.path.join(OUT, "corpus.tsv"), "w", encoding="utf-8") as f:
        f.write("file\texpect\ttolerance\tqt\twhat\n")
        for row in ROWS:
            f.write("\t".join(str(v) for v in row) + "\n")


if __name__ == "__main__":
    main()
