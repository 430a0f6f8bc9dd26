#!/usr/bin/env python3
"""Writes the seeds of the BMP reader's fuzzer to fuzz/seeds/dib/.

    tools/make_fuzz_seeds.py

The program's own bitmaps as BMP files (the formulation figure cut to its
top rows, so that the fuzzer works on headers rather than on 800 KB of
pixels), and small crafted files: each bit count, a colour count of its
own, a gap before the pixels, a top-down picture, and a few the reader must
refuse. Run it again after the pictures in src/res/ change.
"""

import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
RES = os.path.join(ROOT, "src", "res")
SEEDS = os.path.join(ROOT, "fuzz", "seeds", "dib")


def bmp(width, height, bit_count, colours=None, pixels=None, size_image=None, clr_used=0, gap=b"",
        header_size=40):
    """A BMP file with the given header fields; the pixels default to a
    pattern of the right size."""
    stride = (abs(width) * bit_count + 31) // 32 * 4
    if pixels is None:
        pixels = bytes((i * 7 + 3) & 0xFF for i in range(stride * abs(height)))
    if colours is None:
        count = clr_used or (1 << bit_count if bit_count <= 8 else 0)
        colours = [((i * 37) & 0xFF, (i * 91) & 0xFF, (i * 53) & 0xFF) for i in range(count)]
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)
    header = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bit_count, 0,
                         len(pixels) if size_image is None else size_image, 3780, 3780, clr_used, 0)
    off_bits = 14 + len(header) + len(table) + len(gap)
    body = header + table + gap + pixels
    return struct.pack("<2sIHHI", b"BM", 14 + len(body), 0, 0, off_bits) + body


def top_rows(path, rows):
    """The top rows of a bottom-up BMP file, as a BMP file of its own."""
    with open(path, "rb") as f:
        data = f.read()
    off_bits = struct.unpack_from("<I", data, 10)[0]
    _, width, height, _, bit_count = struct.unpack_from("<IiiHH", data, 14)
    stride = (width * bit_count + 31) // 32 * 4
    pixels = data[off_bits + (height - rows) * stride:off_bits + height * stride]
    header = bytearray(data[14:off_bits])
    struct.pack_into("<i", header, 8, rows)
    struct.pack_into("<I", header, 20, len(pixels))
    body = bytes(header) + pixels
    return struct.pack("<2sIHHI", b"BM", 14 + len(body), 0, 0, off_bits) + body


def main():
    os.makedirs(SEEDS, exist_ok=True)
    seeds = {}
    for name in ("logo", "toolbar"):
        with open(os.path.join(RES, name + ".bmp"), "rb") as f:
            seeds[name + ".bmp"] = f.read()
    seeds["formulation_top.bmp"] = top_rows(os.path.join(RES, "formulation.bmp"), 24)

    seeds["1bit.bmp"] = bmp(9, 3, 1)
    seeds["4bit_no_size.bmp"] = bmp(7, 5, 4, size_image=0)
    seeds["8bit_20_colours.bmp"] = bmp(5, 4, 8, clr_used=20)
    seeds["8bit_gap.bmp"] = bmp(4, 2, 8, gap=b"\xEE" * 12)
    seeds["16bit.bmp"] = bmp(3, 3, 16)
    seeds["24bit_top_down.bmp"] = bmp(5, -4, 24)
    seeds["24bit_colours.bmp"] = bmp(2, 2, 24, clr_used=3)
    seeds["32bit.bmp"] = bmp(2, 3, 32)
    seeds["header_124.bmp"] = bmp(2, 2, 24, header_size=124)
    good = bmp(4, 2, 8)
    seeds["truncated.bmp"] = good[:len(good) - 3]
    seeds["offset_past_end.bmp"] = good[:10] + struct.pack("<I", 0x7FFFFFF0) + good[14:]
    seeds["size_image_large.bmp"] = bmp(4, 2, 8, size_image=0x10000000)

    for name, data in sorted(seeds.items()):
        with open(os.path.join(SEEDS, name), "wb") as f:
            f.write(data)
        print("wrote", os.path.normpath(os.path.join(SEEDS, name)), len(data), "bytes")


if __name__ == "__main__":
    main()
