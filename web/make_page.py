#!/usr/bin/env python3
"""Makes korvane.html: one file with everything the page needs inside it.

  make_page.py --template korvane.html --style korvane.css --script app.js
               --loader loader.js --worker worker.js --module korvane.wasm
               --faces DIR --toolbar toolbar.bmp --icon korvane_32.png
               --out korvane.html

The module goes in gzip-packed (the browser unpacks it with its own
DecompressionStream), the faces as WOFF2 and the pictures as PNG, each as
base64 text. Standard library only.
"""

import argparse
import base64
import gzip
import os
import struct
import sys
import zlib

FACES = [
    # file in --faces, family the page knows it by, the SVG's name for it
    ("sans.woff2", "Korvane Sheet Sans", "'Liberation Sans'", "'Liberation Sans', Arial, Helvetica, sans-serif"),
    ("script.woff2", "Korvane Sheet Script", "Z003", "Z003, 'URW Chancery L', cursive"),
    ("symbol.woff2", "Korvane Sheet Symbol", "'Standard Symbols PS'", "'Standard Symbols PS', Symbol, serif"),
]


def b64(data):
    return base64.b64encode(data).decode("ascii")


def faces_css(faces_dir):
    rules = []
    for file_name, family, svg_name, fallback in FACES:
        with open(os.path.join(faces_dir, file_name), "rb") as f:
            data = f.read()
        # One face for every weight: the sheet asks for 400 and 450, and a
        # bold made up by the browser would not be the face.
        rules.append(f'@font-face{{font-family:"{family}";font-weight:100 900;font-style:normal;'
                     f'src:url(data:font/woff2;base64,{b64(data)}) format("woff2");}}')
        rules.append(f'text[font-family^="{svg_name}"]{{font-family:"{family}",{fallback};font-kerning:none;}}')
    return "\n".join(rules)


def png(width, height, rows):
    """RGBA rows as a PNG file."""
    raw = b"".join(b"\0" + bytes(row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def toolbar_png(path):
    """The toolbar's 16-colour BMP as a PNG strip, its button face clear."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    size, width, height, _, bits = struct.unpack_from("<IiiHH", data, 14)
    if bits != 4 or size != 40:
        sys.exit(f"{path}: not the 16-colour toolbar")
    colours = struct.unpack_from("<I", data, 46)[0] or 16
    palette = [data[54 + 4 * i: 54 + 4 * i + 3][::-1] for i in range(colours)]
    stride = ((width * 4 + 31) // 32) * 4
    rows = []
    for y in range(abs(height)):
        source = height - 1 - y if height > 0 else y
        row = data[offset + source * stride: offset + (source + 1) * stride]
        out = []
        for x in range(width):
            index = (row[x // 2] >> (4 if x % 2 == 0 else 0)) & 0xF
            r, g, b = palette[index]
            out += [r, g, b, 0 if (r, g, b) == (192, 192, 192) else 255]
        rows.append(out)
    return png(width, abs(height), rows)


def script_text(text):
    # Inside a <script> element nothing may close it.
    return text.replace("</script", "<\\/script")


def main():
    parser = argparse.ArgumentParser()
    for name in ("template", "style", "script", "loader", "worker", "module", "faces", "toolbar", "icon", "out"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()

    def read(path, mode="r"):
        with open(path, mode, **({} if "b" in mode else {"encoding": "utf-8"})) as f:
            return f.read()

    with open(os.path.join(args.faces, "NOTICE.txt"), encoding="utf-8") as f:
        notice = f.read()
    loader = read(args.loader)
    module = gzip.compress(read(args.module, "rb"), compresslevel=9, mtime=0)
    style = read(args.style) + "\n:root{--toolbar:url(data:image/png;base64," + b64(toolbar_png(args.toolbar)) + ");}\n"
    parts = {
        "{{ICON}}": b64(read(args.icon, "rb")),
        "{{FACES}}": "",
        "{{STYLE}}": style,
        "{{MODULE}}": b64(module),
        "{{WORKER}}": script_text(loader + "\n" + read(args.worker)),
        "{{NOTICE}}": notice.replace("&", "&amp;").replace("<", "&lt;"),
        "{{SCRIPT}}": script_text(loader + "\n" + read(args.script)),
    }
    page = read(args.template)
    # The faces have a style element of their own, which the PNG download
    # copies into the SVG it draws.
    page = page.replace("<style>\n{{FACES}}\n", '<style id="sheet-faces">\n' + faces_css(args.faces) + "\n</style>\n<style>\n")
    for key, value in parts.items():
        page = page.replace(key, value)
    with open(args.out + ".part", "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(args.out + ".part", args.out)


if __name__ == "__main__":
    main()
