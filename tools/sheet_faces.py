#!/usr/bin/python3
"""The sheet's three faces: their advance widths for the core, and their
subsets for the browser page.

The sheet draws "Arial" as Liberation Sans, "Script" as Z003 and the symbol
character set as Standard Symbols PS (fonts-liberation2, fonts-urw-base35).
Both uses take the same characters, SHEET_CHARACTERS: the widths the core
knows are exactly the glyphs the page carries.

  sheet_faces.py table OUT.cpp    the core's table (src/text/face_tables.cpp)
  sheet_faces.py subset OUTDIR    sans.woff2, script.woff2, symbol.woff2 and
                                  NOTICE.txt for the page

Needs fontTools (Debian: fonttools, python3-brotli for WOFF2).
"""

import os
import sys

from fontTools import agl, subset
from fontTools.ttLib import TTFont

FACES = [
    # name in the core, file, family the page gives its subset, licence
    ("Sans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "Korvane Sheet Sans",
     "SIL Open Font License 1.1 (Debian package fonts-liberation2)"),
    ("Script", "/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf", "Korvane Sheet Script",
     "GNU AGPL 3 with a font exception (Debian package fonts-urw-base35, which holds the source)"),
    ("Symbol", "/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf", "Korvane Sheet Symbol",
     "GNU AGPL 3 with a font exception (Debian package fonts-urw-base35, which holds the source)"),
]


def _ranges():
    chars = list(range(0x20, 0x7F)) + list(range(0xA0, 0x180))
    chars += [c for c in range(0x391, 0x3AA) if c != 0x3A2] + list(range(0x3B1, 0x3CA))
    chars += [0x192, 0x2C6, 0x2C7, 0x2D8, 0x2D9, 0x2DA, 0x2DB, 0x2DC, 0x2DD]
    chars += [0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022,
              0x2026, 0x2030, 0x2032, 0x2033, 0x2039, 0x203A, 0x2044, 0x20AC, 0x2122]
    chars += [0x2190, 0x2191, 0x2192, 0x2193, 0x2212, 0x221E, 0x2248, 0x2260, 0x2264, 0x2265]
    return sorted(set(chars))


# Latin (with Latin-1 and Extended-A), Greek, and the punctuation, signs and
# arrows engineers type into a title block.
SHEET_CHARACTERS = _ranges()


def vertical(font):
    # Qt sizes a cell from these (the Windows metrics), for all three faces.
    os2 = font["OS/2"]
    return font["head"].unitsPerEm, os2.usWinAscent, os2.usWinDescent


def text_advances(font):
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    return [(c, hmtx[cmap[c]][0]) for c in SHEET_CHARACTERS if c in cmap]


def symbol_advances(font):
    # The symbol face is keyed by the byte the sheet draws, as its own
    # encoding (and the symbol character set) has it.
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    return [(c, hmtx[g][0]) for c, g in sorted(cmap.items()) if c < 0x100]


def write_table(out_path):
    lines = [
        "// Made by tools/sheet_faces.py from the faces the sheet is drawn with; do",
        "// not edit. Advance widths in font units, by code point (by byte for the",
        "// symbol face).",
        "",
        '#include "text/face_metrics.h"',
        "",
        "namespace platform {",
        "namespace {",
        "",
    ]
    entries = []
    for name, path, _, _ in FACES:
        font = TTFont(path)
        advances = symbol_advances(font) if name == "Symbol" else text_advances(font)
        lines.append(f"constexpr GlyphAdvance k{name}Advances[] = {{")
        row = []
        for code, advance in advances:
            row.append(f"{{0x{code:X}, {advance}}},")
            if len(row) == 8:
                lines.append("    " + " ".join(row))
                row = []
        if row:
            lines.append("    " + " ".join(row))
        lines.append("};")
        lines.append("")
        upem, ascent, descent = vertical(font)
        family = font["name"].getDebugName(1)
        digit = dict(text_advances(font)).get(ord("0"), upem // 2) if name != "Symbol" else dict(advances)[ord("0")]
        entries.append(f'    {{"{family}", {upem}, {ascent}, {descent}, {digit}, k{name}Advances}},')
    lines.append("}  // namespace")
    lines.append("")
    lines.append("extern const FaceMetrics kSheetFaceMetrics[3];  // for face_metrics.cpp")
    lines.append("const FaceMetrics kSheetFaceMetrics[3] = {")
    lines += entries
    lines.append("};")
    lines.append("")
    lines.append("}  // namespace platform")
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def rename(font, family):
    # A subset is a modified version: under its own name, the original's
    # copyright and licence records kept.
    name = font["name"]
    for record_id in (1, 3, 4, 6, 16, 17, 21, 22):
        name.removeNames(nameID=record_id)
    postscript = family.replace(" ", "")
    for record_id, text in ((1, family), (3, family), (4, family), (6, postscript)):
        name.setName(text, record_id, 3, 1, 0x409)
        name.setName(text, record_id, 1, 0, 0)


def write_subsets(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    notices = []
    for name, path, family, licence in FACES:
        font = TTFont(path)
        options = subset.Options()
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        options.layout_features = []
        options.hinting = False
        # FontForge's timestamp table, which the subsetter would only note it drops.
        options.drop_tables += ["FFTM"]
        options.flavor = "woff2"
        subsetter = subset.Subsetter(options)
        if name == "Symbol":
            # Its own cmap maps bytes; the SVG writes the symbols as Unicode.
            glyphs = {g for c, g in font.getBestCmap().items() if c < 0x100}
            subsetter.populate(glyphs=sorted(glyphs))
        else:
            subsetter.populate(unicodes=SHEET_CHARACTERS)
        subsetter.subset(font)
        if name == "Symbol":
            unicode_cmap = {}
            for glyph in font.getGlyphOrder():
                text = agl.toUnicode(glyph)
                if len(text) == 1 and ord(text) >= 0x20:
                    unicode_cmap.setdefault(ord(text), glyph)
            for table in font["cmap"].tables:
                if table.isUnicode():
                    table.cmap = dict(unicode_cmap)
            font["cmap"].tables = [t for t in font["cmap"].tables if t.isUnicode()]
        rename(font, family)
        font.flavor = "woff2"
        font.save(os.path.join(out_dir, name.lower() + ".woff2"))
        source = TTFont(path)["name"]
        copyright_line = " ".join(source.getDebugName(0).split())
        change = "cut to the sheet's characters and renamed"
        if name == "Symbol":
            change += ", its signs under their Unicode values"
        notices.append(f"{family}: {source.getDebugName(4)} ({os.path.basename(path)}), {change} by Korvane's build.\n"
                       f"  {copyright_line}\n  Licence: {licence}.")
    with open(os.path.join(out_dir, "NOTICE.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(notices) + "\n")


def main(argv):
    if len(argv) == 3 and argv[1] == "table":
        write_table(argv[2])
    elif len(argv) == 3 and argv[1] == "subset":
        write_subsets(argv[2])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
