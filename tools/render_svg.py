#!/usr/bin/env python3
"""Renders Korvane's vector pictures in src/res/ to the files the build embeds.

    tools/render_svg.py [--preview DIR]

formulation.svg   -> formulation.bmp, 520 x 510, 24 bits, 3,780 pixels per metre
korvane_icon.svg  -> korvane_48.png, korvane_128.png, korvane_256.png
document_icon.svg -> document_48.png, document_128.png, document_256.png

Needs rsvg-convert (Debian: librsvg2-bin) and the DejaVu faces the pictures
name (fonts-dejavu-core, fonts-dejavu-extra); the rest is the Python 3
standard library. The files written are committed, so building Korvane
needs none of this. --preview DIR also writes the figure at 100 %, enlarged
twice, and as a 96 dpi screen shows it (stretched 1.152 times without
smoothing), to look at.
"""

import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import image_files  # noqa: E402

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "res")
FIGURE_SIZE = (520, 510)
PELS_PER_METRE = 3780  # 96 per inch
ICON_SIZES = (48, 128, 256)
FACES = {
    "DejaVu Serif Condensed": "DejaVuSerifCondensed.ttf",
    "DejaVu Serif Condensed:italic": "DejaVuSerifCondensed-Italic.ttf",
    "DejaVu Serif Condensed:bold": "DejaVuSerifCondensed-Bold.ttf",
    "DejaVu Serif Condensed:bold:italic": "DejaVuSerifCondensed-BoldItalic.ttf",
    "DejaVu Sans": "DejaVuSans.ttf",
    "DejaVu Sans Condensed:bold": "DejaVuSansCondensed-Bold.ttf",
}


def check_tools():
    if shutil.which("rsvg-convert") is None:
        sys.exit("render_svg.py: rsvg-convert is missing (apt-get install librsvg2-bin)")
    # A missing face would be replaced silently, and the pictures would change.
    for pattern, expected in FACES.items():
        found = subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True, text=True).stdout
        if os.path.basename(found) != expected:
            sys.exit("render_svg.py: the face %r is missing (found %r); apt-get install fonts-dejavu-extra"
                     % (pattern, found))


def render(svg, width, height):
    return subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), svg],
                          capture_output=True, check=True).stdout


def on_white(rows):
    def blend(px):
        r, g, b, a = px
        return tuple((c * a + 255 * (255 - a) + 127) // 255 for c in (r, g, b))
    return [[blend(px) for px in row] for row in rows]


def stretch(rows, factor):
    """Nearest-neighbour stretching, rows and columns dropped or repeated, as
    the sheet draws its bitmaps."""
    height, width = len(rows), len(rows[0])
    out_w, out_h = int(width * factor), int(height * factor)
    return [[rows[int(y / factor)][int(x / factor)] for x in range(out_w)] for y in range(out_h)]


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    print("wrote", os.path.normpath(path))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR", help="also write views of the figure to DIR")
    args = parser.parse_args()
    check_tools()

    width, height = FIGURE_SIZE
    png = render(os.path.join(RES, "formulation.svg"), width, height)
    rows = on_white(image_files.png_read(png))
    assert len(rows) == height and len(rows[0]) == width
    write(os.path.join(RES, "formulation.bmp"), image_files.bmp_24bit(width, height, rows, PELS_PER_METRE))

    for name in ("korvane", "document"):
        for size in ICON_SIZES:
            write(os.path.join(RES, "%s_%d.png" % (name, size)),
                  render(os.path.join(RES, name + "_icon.svg"), size, size))

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        opaque = [[px + (255,) for px in row] for row in rows]
        write(os.path.join(args.preview, "formulation.png"), image_files.png_rgba(opaque))
        write(os.path.join(args.preview, "formulation_x2.png"), image_files.png_rgba(image_files.enlarge(opaque, 2)))
        write(os.path.join(args.preview, "formulation_screen.png"), image_files.png_rgba(stretch(opaque, 1.152)))


if __name__ == "__main__":
    main()
