"""BMP, ICO and PNG files for Korvane's picture tools, standard library only.

Pixels are lists of rows, top row first: colour indices, (r, g, b) or
(r, g, b, a) tuples.
"""

import struct
import zlib

BI_RGB = 0


def _row_bytes(width, bit_count):
    return (width * bit_count + 31) // 32 * 4


def _pack_4bit(row, stride):
    out = bytearray(stride)
    for x, index in enumerate(row):
        assert 0 <= index < 16
        out[x // 2] |= index << (4 if x % 2 == 0 else 0)
    return bytes(out)


def _pack_1bit(row, stride):
    out = bytearray(stride)
    for x, bit in enumerate(row):
        if bit:
            out[x // 8] |= 0x80 >> (x % 8)
    return bytes(out)


def _info_header(width, height, bit_count, size_image, colours_used, pels_per_metre):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bit_count, BI_RGB, size_image,
                       pels_per_metre, pels_per_metre, colours_used, 0)


def _colour_table(colours):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)


def _file_header(packed):
    # The pixels follow the header and colour table directly.
    header = struct.unpack_from("<IiiHHIIiiII", packed)
    colours = header[9] or (1 << header[4] if header[4] <= 8 else 0)
    return struct.pack("<2sIHHI", b"BM", 14 + len(packed), 0, 0, 14 + 40 + 4 * colours)


def bmp_4bit(width, height, colours, rows, pels_per_metre=0):
    """A bottom-up, uncompressed 16-colour BMP file."""
    assert len(colours) == 16 and len(rows) == height
    stride = _row_bytes(width, 4)
    pixels = b"".join(_pack_4bit(row, stride) for row in reversed(rows))
    packed = _info_header(width, height, 4, len(pixels), 0, pels_per_metre) + _colour_table(colours) + pixels
    return _file_header(packed) + packed


def bmp_24bit(width, height, rows, pels_per_metre=0):
    """A bottom-up, uncompressed 24-bit BMP file without a colour table."""
    assert len(rows) == height
    stride = _row_bytes(width, 24)
    out = bytearray()
    for row in reversed(rows):
        line = b"".join(struct.pack("<BBB", px[2], px[1], px[0]) for px in row)
        out += line + bytes(stride - len(line))
    packed = _info_header(width, height, 24, len(out), 0, pels_per_metre) + bytes(out)
    return _file_header(packed) + packed


def ico_4bit(images, colours):
    """An .ico file of 16-colour images: (width, height, index rows,
    transparent rows) each; transparent pixels take index 0 under the mask."""
    blobs = []
    for width, height, rows, transparent in images:
        stride = _row_bytes(width, 4)
        xor = b"".join(_pack_4bit([0 if t else i for i, t in zip(row, trow)], stride)
                       for row, trow in zip(reversed(rows), reversed(transparent)))
        mask_stride = _row_bytes(width, 1)
        mask = b"".join(_pack_1bit(trow, mask_stride) for trow in reversed(transparent))
        # An icon's header counts the colour rows and the mask rows together.
        header = _info_header(width, 2 * height, 4, len(xor) + len(mask), 0, 0)
        blobs.append((width, height, header + _colour_table(colours) + xor + mask))
    out = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    for width, height, blob in blobs:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blob for _, _, blob in blobs)


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_rgba(rows):
    """An 8-bit RGBA PNG file."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + b"".join(bytes(px) for px in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(raw, 9))
            + _chunk(b"IEND", b""))


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def png_read(data):
    """Decodes an 8-bit RGB or RGBA PNG file (what rsvg-convert writes) into
    rows of (r, g, b, a)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack_from(">I", data, pos)
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    assert depth == 8 and colour_type in (2, 6) and interlace == 0, "unsupported PNG layout"
    channels = 4 if colour_type == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + _paeth(a, b, c)) & 0xFF
        rows.append([tuple(line[x * channels:(x + 1) * channels]) + ((255,) if channels == 3 else ())
                     for x in range(width)])
        previous = line
    return rows


def enlarge(rows, zoom, grid=False):
    """Each pixel as a zoom x zoom block, with a faint grid between them;
    transparency shows as a light checker."""
    out = []
    for y, row in enumerate(rows):
        for j in range(zoom):
            line = []
            for x, px in enumerate(row):
                for i in range(zoom):
                    r, g, b, a = px if len(px) == 4 else px + (255,)
                    if a == 0:
                        shade = 235 if ((x + y) % 2) else 250
                        r = g = b = shade
                    if grid and (i == 0 or j == 0):
                        r, g, b = (max(0, r - 40), max(0, g - 40), max(0, b - 40))
                    line.append((r, g, b, 255))
            out.append(line)
    return out
