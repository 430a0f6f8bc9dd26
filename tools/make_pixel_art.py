#!/usr/bin/env python3
"""Draws Korvane's pixel art and writes it to src/res/.

    tools/make_pixel_art.py [--preview DIR]

Writes the logo (logo.bmp), the toolbar's button images (toolbar.bmp), the
two icons as .ico files with their 16-colour 32x32 and 16x16 images, and the
same small images as PNG files. The large desktop icons are vector drawings
(src/res/*_icon.svg) rendered by tools/render_svg.py.

--preview DIR also writes every picture enlarged, on a grid, to look at.
Only the Python 3 standard library is needed. The files written are
committed; the build only embeds them.
"""

import argparse
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import image_files  # noqa: E402

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "res")

# The standard 16-colour palette, in the order of the logo's colour table.
STANDARD = [
    ("k", (0x00, 0x00, 0x00)),  # black
    ("r", (0x80, 0x00, 0x00)),  # dark red
    ("g", (0x00, 0x80, 0x00)),  # dark green
    ("y", (0x80, 0x80, 0x00)),  # dark yellow
    ("b", (0x00, 0x00, 0x80)),  # dark blue
    ("m", (0x80, 0x00, 0x80)),  # dark magenta
    ("c", (0x00, 0x80, 0x80)),  # dark cyan
    ("l", (0xC0, 0xC0, 0xC0)),  # light grey
    ("d", (0x80, 0x80, 0x80)),  # dark grey
    ("R", (0xFF, 0x00, 0x00)),  # red
    ("G", (0x00, 0xFF, 0x00)),  # green
    ("Y", (0xFF, 0xFF, 0x00)),  # yellow
    ("B", (0x00, 0x00, 0xFF)),  # blue
    ("M", (0xFF, 0x00, 0xFF)),  # magenta
    ("C", (0x00, 0xFF, 0xFF)),  # cyan
    ("W", (0xFF, 0xFF, 0xFF)),  # white
]
# The toolbar's table has dark grey before light grey.
TOOLBAR = STANDARD[:7] + [STANDARD[8], STANDARD[7]] + STANDARD[9:]

COLOUR = dict(STANDARD)
TRANSPARENT = None


class Canvas:
    """A grid of colour letters (keys of COLOUR), None where transparent."""

    def __init__(self, width, height, fill=TRANSPARENT):
        self.width, self.height = width, height
        self.px = [[fill] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        """Fills x0..x1, y0..y1, both ends included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c, width=1):
        for i in range(width):
            self.rect(x0 + i, y0 + i, x1 - i, y0 + i, c)
            self.rect(x0 + i, y1 - i, x1 - i, y1 - i, c)
            self.rect(x0 + i, y0 + i, x0 + i, y1 - i, c)
            self.rect(x1 - i, y0 + i, x1 - i, y1 - i, c)

    def stamp(self, x0, y0, art, colours=None):
        """Copies ASCII art; '.' leaves the pixel, other letters are colours
        (or are looked up in colours first)."""
        for j, row in enumerate(art):
            for i, ch in enumerate(row):
                if ch != ".":
                    self.set(x0 + i, y0 + j, (colours or {}).get(ch, ch))

    def paste(self, x0, y0, other):
        for j in range(other.height):
            for i in range(other.width):
                if other.px[j][i] is not None:
                    self.set(x0 + i, y0 + j, other.px[j][i])

    def rgba(self):
        return [[(0, 0, 0, 0) if c is None else COLOUR[c] + (255,) for c in row] for row in self.px]


def from_art(art, background=TRANSPARENT):
    canvas = Canvas(len(art[0]), len(art), background)
    for row in art:
        assert len(row) == canvas.width, row
    canvas.stamp(0, 0, art)
    return canvas


# ---------------------------------------------------------------- emblems

def logo_emblem():
    """The logo's 32x32 emblem: a plate panel (the cyan square) with its
    diagonal brace (the blue band), on a yellow field in a red border."""
    c = Canvas(32, 32, "Y")
    c.frame(0, 0, 31, 31, "R", width=2)
    x0, y0, n = 6, 7, 19  # the square: 19 x 19, its top-left corner
    c.rect(x0, y0, x0 + n - 1, y0 + n - 1, "C")
    for j in range(n):
        for i in range(n):
            # Lower left to upper right: i + j == n - 1 on the diagonal;
            # five pixels across, about three and a half at right angles.
            if abs(i + j - (n - 1)) <= 2:
                c.set(x0 + i, y0 + j, "B")
    c.frame(x0, y0, x0 + n - 1, y0 + n - 1, "b")
    return c


def panel_emblem(width, height):
    """The Input Plate button's emblem: a yellow square, a one-pixel red
    frame, and a dark red diagonal two pixels wide from the lower left to the
    upper right corner."""
    c = Canvas(width, height, "Y")
    for x in range(1, width - 1):
        # Exact diagonal of the inner field, one pixel each side of it.
        t = (x - 0.5) / (width - 2)
        yc = (height - 1.5) - t * (height - 2)
        for y in range(1, height - 1):
            if abs(y - yc) <= 1.0:
                c.set(x, y, "r")
    c.frame(0, 0, width - 1, height - 1, "R")
    return c


# ---------------------------------------------------------------- toolbar

# Pages for the Copy, Paste and Print Preview images: black text lines on
# white, the top right corner turned down.
SMALL_PAGE = [
    "kkkkkk...",
    "kWWWWkk..",
    "kWkkWkWk.",
    "kWWWWkkkk",
    "kWkkkkkWk",
    "kWWWWWWWk",
    "kWkkkkkWk",
    "kWWWWWWWk",
    "kWkkkkkWk",
    "kkkkkkkkk",
]
WIDE_PAGE = [
    "kkkkkkk...",
    "kWWWWWkk..",
    "kWkkkWkWk.",
    "kWWWWWkkkk",
    "kWkkkkkkWk",
    "kWWWWWWWWk",
    "kWkkkkkkWk",
    "kWWWWWWWWk",
    "kWkkkkkkWk",
    "kkkkkkkkkk",
]
CLIPBOARD = [
    ".....kkkk.....",
    "..kkkkddkkkk..",
    ".kyyykWWkyyyk.",
    ".kyykkkkkkyyk.",
    ".kyyyyyyyyyyk.",
    ".kyyyyyyyyyyk.",
    ".kyyyyyyyyyyk.",
    ".kyyyyyyyyyyk.",
    ".kyyyyyyyyyyk.",
    ".kyyyyyyyyyyk.",
    ".kyyyyyyyyyyk.",
    ".kyyyyyyyyyyk.",
    "..kkkkkkkkkk..",
]
TALL_PAGE = WIDE_PAGE[:-1] + [
    "kWWWWWWWWk",
    "kWkkkkkkWk",
    "kWWWWWWWWk",
    "kkkkkkkkkk",
]
# The glass and its handle, which reaches the lower right corner.
LENS = [
    "..kkkk.....",
    ".kWCCWk....",
    "kWCWWWWk...",
    "kWkkkkWk...",
    "kWWWWWWk...",
    ".kWWWWk....",
    "..kkkkkk...",
    "......kkk..",
    ".......kkk.",
    "........kk.",
]


def composed(*parts):
    """A 16 x 15 image on the button face from (x, y, art) parts, later
    parts drawn over earlier ones."""
    canvas = Canvas(16, 15)
    for x, y, art in parts:
        canvas.paste(x, y, from_art(art))
    return canvas


# Eleven 16 x 15 images, in the order of the toolbar's buttons; '.' is the
# light grey of the button face.
TOOLBAR_IMAGES = [
    # 1 New: a blank white page with its corner turned down
    [
        "................",
        "...kkkkkkk......",
        "...kWWWWWkk.....",
        "...kWWWWWkWk....",
        "...kWWWWWkWWk...",
        "...kWWWWWkkkkk..",
        "...kWWWWWWWWWk..",
        "...kWWWWWWWWWk..",
        "...kWWWWWWWWWk..",
        "...kWWWWWWWWWk..",
        "...kWWWWWWWWWk..",
        "...kWWWWWWWWWk..",
        "...kWWWWWWWWWk..",
        "...kkkkkkkkkkk..",
        "................",
    ],
    # 2 Open: a folder opening, its front flap swinging down
    [
        "................",
        "..........kkk...",
        ".........k...k.k",
        "..............kk",
        ".kkkk........kkk",
        "kYWYWkkkkkk.....",
        "kWYYYYYYYYk.....",
        "kYYYYYYYYYk.....",
        "kYYYkkkkkkkkkkk.",
        "kYYkyyyyyyyyyyk.",
        "kYkyyyyyyyyyyk..",
        "kYkyyyyyyyyyk...",
        "kkyyyyyyyyyk....",
        "kkkkkkkkkkk.....",
        "................",
    ],
    # 3 Save: a diskette with its label and its shutter
    [
        "................",
        ".kkkkkkkkkkkkkk.",
        ".kbWWWWWWWWWWbk.",
        ".kbWddddddddWbk.",
        ".kbWWWWWWWWWWbk.",
        ".kbWddddddddWbk.",
        ".kbWWWWWWWWWWbk.",
        ".kbbbbbbbbbbbbk.",
        ".kbbllllllllbbk.",
        ".kbbllkkllllbbk.",
        ".kbbllkkllllbbk.",
        ".kbbllkkllllbbk.",
        ".kbbllllllllbbk.",
        ".kkkkkkkkkkkkkk.",
        "................",
    ],
    # 4 Cut: open scissors, blades up, handles down
    [
        "................",
        "..k.........k...",
        "..kk.......kk...",
        "...k.......k....",
        "...kk.....kk....",
        "....k.....k.....",
        "....kk...kk.....",
        ".....kk.kk......",
        "......kkk.......",
        ".....bbkbb......",
        "...bbb...bbb....",
        "..b..b...b..b...",
        "..b..b...b..b...",
        "...bb.....bb....",
        "................",
    ],
    # 5 Copy: two pages, one over the other
    composed((0, 0, SMALL_PAGE), (6, 5, WIDE_PAGE)),
    # 6 Paste: a clipboard with a page on it
    composed((0, 1, CLIPBOARD), (6, 5, WIDE_PAGE)),
    # 7 Print: a printer, the sheet coming out at the top
    [
        "................",
        "....kkkkkkkk....",
        "....kWWWWWWk....",
        "....kWkkkkWk....",
        "....kWWWWWWk....",
        "..kkkkkkkkkkkk..",
        ".kWWWWWWWWWWWlk.",
        ".kWllllllllGldk.",
        ".kllllllllllldk.",
        ".kkkkkkkkkkkkkk.",
        ".kdddddddddddddk",
        ".kdkWWWWWWWWkdk.",
        ".kdkkkkkkkkkkdk.",
        ".kkkkkkkkkkkkkk.",
        "................",
    ],
    # 8 Print Preview: a page under a magnifying glass
    composed((0, 0, TALL_PAGE), (6, 4, LENS)),
    # 9 About: a yellow question mark
    [
        ".....kkkkk......",
        "....kYYYYYk.....",
        "...kYYkkkYYk....",
        "...kYYk.kYYk....",
        "....kk..kYYk....",
        ".......kYYk.....",
        "......kYYk......",
        "......kYYk......",
        ".......kk.......",
        "................",
        ".......kk.......",
        "......kYYk......",
        "......kYYk......",
        ".......kk.......",
        "................",
    ],
    # 10 Context Help: the arrow pointer with a question mark
    [
        "k...............",
        "kk.........BBB..",
        "kWk.......B...B.",
        "kWWk..........B.",
        "kWWWk........B..",
        "kWWWWk......B...",
        "kWWWWWk.....B...",
        "kWWWWWWk........",
        "kWWWWWWWk...B...",
        "kWWWWWkkkk......",
        "kWWkWWk.........",
        "kWk.kWWk........",
        "kk..kWWk........",
        "k....kWWk.......",
        ".....kkkk.......",
    ],
]


def toolbar_strip():
    strip = Canvas(16 * 11, 15, "l")
    for n, image in enumerate(TOOLBAR_IMAGES):
        strip.paste(16 * n, 0, image if isinstance(image, Canvas) else from_art(image))
    strip.paste(16 * 10, 0, panel_emblem(16, 15))
    return strip


# ---------------------------------------------------------------- icons

# A small bold face for the letters on the document icon.
GLYPHS_4x7 = {
    "D": ["kkk.", "k..k", "k..k", "k..k", "k..k", "k..k", "kkk."],
    "O": [".kk.", "k..k", "k..k", "k..k", "k..k", "k..k", ".kk."],
    "C": [".kkk", "k...", "k...", "k...", "k...", "k...", ".kkk"],
    "1": [".kk.", "kkk.", ".kk.", ".kk.", ".kk.", ".kk.", "kkkk"],
}
GLYPHS_3x5 = {
    "D": ["kk.", "k.k", "k.k", "k.k", "kk."],
    "O": [".k.", "k.k", "k.k", "k.k", ".k."],
    "C": [".kk", "k..", "k..", "k..", ".kk"],
}


def text(canvas, x, y, word, glyphs, colour, gap=1):
    for ch in word:
        art = glyphs[ch]
        canvas.stamp(x, y, art, {"k": colour})
        x += len(art[0]) + gap


def page(canvas, x0, y0, x1, y1, ear):
    """A white page with a black outline and its top right corner folded
    over by ear pixels."""
    canvas.rect(x0, y0, x1, y1, "W")
    for i in range(ear):  # cut the corner away, then draw the fold
        for x in range(x1 - ear + 1 + i, x1 + 1):
            canvas.set(x, y0 + i, TRANSPARENT)
    canvas.rect(x0, y0, x1 - ear, y0, "k")
    canvas.rect(x0, y0, x0, y1, "k")
    canvas.rect(x0, y1, x1, y1, "k")
    canvas.rect(x1, y0 + ear, x1, y1, "k")
    for i in range(ear + 1):
        canvas.set(x1 - ear + i, y0 + i, "k")  # the diagonal edge
    canvas.rect(x1 - ear, y0, x1 - ear, y0 + ear, "k")  # the fold's two sides
    canvas.rect(x1 - ear, y0 + ear, x1, y0 + ear, "k")
    for j in range(1, ear):
        for i in range(1, j):
            canvas.set(x1 - ear + i, y0 + j, "l")


def document_icon_32():
    c = Canvas(32, 32)
    page(c, 4, 1, 27, 30, 6)
    c.rect(7, 4, 17, 5, "R")  # the heading
    for y in (9, 12, 15):
        c.rect(7, y, 24, y, "d")
    c.rect(7, 18, 19, 18, "d")
    text(c, 6, 21, "DOC1", GLYPHS_4x7, "b")
    return c


def document_icon_16():
    c = Canvas(16, 16)
    page(c, 0, 0, 15, 15, 4)
    c.rect(2, 2, 8, 2, "R")
    c.rect(2, 4, 12, 4, "d")
    c.rect(2, 6, 10, 6, "d")
    text(c, 2, 8, "DOC", GLYPHS_3x5, "b")
    return c


def main_icon_32():
    return logo_emblem()


def main_icon_16():
    # The panel emblem of the toolbar, one more yellow row at the bottom.
    return panel_emblem(16, 16)


# ---------------------------------------------------------------- output

def indices(canvas, palette, transparent_index=0):
    lookup = {name: i for i, (name, _) in enumerate(palette)}
    return [[transparent_index if c is None else lookup[c] for c in row] for row in canvas.px]


def logo_bitmap():
    logo = Canvas(32, 33, "W")  # the 33rd, bottom row stays white
    logo.paste(0, 0, logo_emblem())
    return logo


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    print("wrote", os.path.relpath(path))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR", help="also write enlarged previews to DIR")
    args = parser.parse_args()

    std_colours = [rgb for _, rgb in STANDARD]
    bar_colours = [rgb for _, rgb in TOOLBAR]
    logo = logo_bitmap()
    bar = toolbar_strip()
    write(os.path.join(RES, "logo.bmp"),
          image_files.bmp_4bit(logo.width, logo.height, std_colours, indices(logo, STANDARD)))
    write(os.path.join(RES, "toolbar.bmp"),
          image_files.bmp_4bit(bar.width, bar.height, bar_colours, indices(bar, TOOLBAR)))

    icons = {
        "korvane": (main_icon_32(), main_icon_16()),
        "document": (document_icon_32(), document_icon_16()),
    }
    for name, images in icons.items():
        entries = [(im.width, im.height, indices(im, STANDARD), [[c is None for c in row] for row in im.px])
                   for im in images]
        write(os.path.join(RES, name + ".ico"), image_files.ico_4bit(entries, std_colours))
        for im in images:
            write(os.path.join(RES, "%s_%d.png" % (name, im.width)), image_files.png_rgba(im.rgba()))

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        pictures = {"logo": logo, "toolbar": bar}
        for name, images in icons.items():
            for im in images:
                pictures["%s_%d" % (name, im.width)] = im
        for name, im in pictures.items():
            zoom = 12 if im.width <= 32 else 6
            write(os.path.join(args.preview, name + "_x%d.png" % zoom),
                  image_files.png_rgba(image_files.enlarge(im.rgba(), zoom, grid=True)))
            write(os.path.join(args.preview, name + ".png"), image_files.png_rgba(im.rgba()))


if __name__ == "__main__":
    main()
