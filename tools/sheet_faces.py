#!/usr/bin/python3
"""The sheet's three faces: their advance widths for the core, and the faces
that the browser page and every PDF embed.

The sheet draws "Arial" as Liberation Sans, "Script" as Z003 and the symbol
character set as Standard Symbols PS (fonts-liberation2, fonts-urw-base35):
the core lays text out by their advances, and the window, printing and PNG
pictures draw with them as the machine has them. What Korvane carries and
embeds (in the page, and in every PDF from the program or the page) is
Liberation Sans and, in place of the two URW faces, whose font exception
speaks of PDF and PostScript files only, faces under the GUST Font License
(fonts-texgyre): TeX Gyre Chorus (the same URW design) with the Greek of TeX
Gyre Termes Italic, and TeX Gyre Termes's phi, each given the URW face's
advances and vertical metrics, so that the text runs where the core put it.

  sheet_faces.py table OUT.cpp    the core's table (src/text/face_tables.cpp)
  sheet_faces.py subset OUTDIR    sans.woff2, script.woff2, symbol.woff2 and
                                  NOTICE.txt for the page
  sheet_faces.py pdf OUT.cpp      the faces a PDF embeds, as TrueType with
                                  each character's glyph (the core's
                                  src/formats/pdf_faces.h)

Needs fontTools (Debian: fonttools, python3-brotli for WOFF2).
"""

import copy
import os
import sys

from fontTools import agl, subset
from fontTools.ttLib import TTFont

FACES = [
    # name in the core, the face the sheet is measured by, the family of the
    # face Korvane embeds in its place (EMBEDDED_FACES)
    ("Sans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "Korvane Sheet Sans"),
    ("Script", "/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf", "Korvane Sheet Script"),
    ("Symbol", "/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf", "Korvane Sheet Symbol"),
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
    for name, path, _ in FACES:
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


# The faces Korvane carries and embeds, under licences that allow them in a
# web page, a program and any document without doubt: the sheet's face
# itself, or one of the same design given the sheet's face's advances. By the
# core's name: the file, the faces that fill in characters it lacks, the
# licence's name, and the files that hold its text (the first found), in the
# Debian package that holds the faces' source.
TEX_GYRE = "/usr/share/texmf/fonts/opentype/public/tex-gyre/"
EMBEDDED_FACES = {
    "Sans": ("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", [], "SIL Open Font License 1.1",
             "fonts-liberation2", ["/usr/share/doc/fonts-liberation2/copyright"]),
    # Chorus has no Greek; Termes Italic's stands in, under the same licence.
    "Script": (TEX_GYRE + "texgyrechorus-mediumitalic.otf", [TEX_GYRE + "texgyretermes-italic.otf"],
               "GUST Font License", "fonts-texgyre", ["/usr/share/texmf/doc/fonts/tex-gyre/GUST-FONT-LICENSE.txt"]),
    "Symbol": (TEX_GYRE + "texgyretermes-regular.otf", [], "GUST Font License", "fonts-texgyre",
               ["/usr/share/texmf/doc/fonts/tex-gyre/GUST-FONT-LICENSE.txt"]),
}

WHY = ("Korvane shows the sheet in these three faces, and every PDF file it writes, from the program or from this\n"
       "page, embeds them, cut to the glyphs the file draws. They come under their own licences, whose texts\n"
       "follow: the SIL Open Font License and the GUST Font License allow a face, changed or not, to be embedded\n"
       "in any document or program and passed on with it, under a name of its own.")


# The symbol face's phi is the upright one with a stroke, which Unicode now
# keeps at U+03D5; the SVG writes it as U+03C6, as the glyph's name says.
SYMBOL_GLYPHS = {0x3C6: "uni03D5"}


def licence_text(paths):
    for path in paths:
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if path.endswith("/copyright"):
            # A Debian copyright file: the paragraph of the font's licence.
            start = text.index("\nLicense: ") + 1
            lines = text[start:].split("\n")[1:]
            body = []
            for line in lines:
                if not line.startswith(" "):
                    break
                body.append("" if line.strip() == "." else line[1:])
            return "\n".join(body).strip()
        return "\n".join(line.lstrip("% ").rstrip() if line.startswith("%") else line.rstrip()
                         for line in text.splitlines()).strip()
    sys.exit("sheet_faces.py: no licence text in " + " or ".join(paths))


def _truetype_outlines(font):
    # PDF readers take a TrueType face in a CID font everywhere; the two
    # faces drawn in cubic outlines become quadratic ones, within a font unit.
    from fontTools.pens.cu2quPen import Cu2QuPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import newTable
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = {}
    for glyph in order:
        pen = TTGlyphPen(glyph_set)
        glyph_set[glyph].draw(Cu2QuPen(pen, 1.0, reverse_direction=True))
        glyf.glyphs[glyph] = pen.glyph()
    font["glyf"] = glyf
    font["loca"] = newTable("loca")
    del font["CFF "]
    maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements", "maxComponentDepth"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    font["maxp"] = maxp
    font["head"].glyphDataFormat = 0
    font.sfntVersion = "\000\001\000\000"


def _boxed_notdef(font):
    # A character the face lacks is drawn as its first glyph: where that is
    # empty, as in the URW faces, it becomes a box, as Liberation Sans's is,
    # so that such a character shows in every face.
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    glyf = font["glyf"]
    if glyf[".notdef"].numberOfContours != 0:
        return
    upem = font["head"].unitsPerEm
    top = getattr(font["OS/2"], "sCapHeight", 0) or upem * 7 // 10
    left, right, stroke = upem // 20, upem // 2, upem // 20
    pen = TTGlyphPen(None)
    for x0, y0, x1, y1, clockwise in ((left, 0, right, top, True),
                                      (left + stroke, stroke, right - stroke, top - stroke, False)):
        corners = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
        if not clockwise:
            corners.reverse()
        pen.moveTo(corners[0])
        for corner in corners[1:]:
            pen.lineTo(corner)
        pen.closePath()
    glyf[".notdef"] = pen.glyph()
    glyf[".notdef"].recalcBounds(glyf)
    font["hmtx"][".notdef"] = (right + left, left)


def _filled(font, fills, wanted, advances):
    # Characters the face lacks, drawn from another face of the same licence
    # (in cubic outlines, as TeX Gyre's are), each a glyph of its own.
    from fontTools.pens.cu2quPen import Cu2QuPen
    from fontTools.pens.recordingPen import DecomposingRecordingPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    glyf = font["glyf"]
    for path in fills:
        fill = TTFont(path)
        if fill["head"].unitsPerEm != font["head"].unitsPerEm or "CFF " not in fill:
            sys.exit(f"sheet_faces.py: {path} does not fill {font['name'].getDebugName(4)}")
        fill_cmap = fill.getBestCmap()
        fill_glyphs = fill.getGlyphSet()
        for code in sorted(advances):
            if code in wanted or code not in fill_cmap:
                continue
            recording = DecomposingRecordingPen(fill_glyphs)
            fill_glyphs[fill_cmap[code]].draw(recording)
            pen = TTGlyphPen(None)
            recording.replay(Cu2QuPen(pen, 1.0, reverse_direction=True))
            glyph = "fill." + fill_cmap[code]
            glyf[glyph] = pen.glyph()
            font["hmtx"][glyph] = (advances[code], 0)
            wanted[code] = glyph
    font.setGlyphOrder(glyf.glyphOrder)


def embedded_face(name, by_byte):
    """The face Korvane embeds for the sheet's face NAME: cut to the sheet's
    characters, in TrueType outlines, with the advances and the vertical
    metrics of the sheet's face, renamed. Its character map keys the symbol
    face by the byte the sheet draws (BY_BYTE, as a PDF file draws it) or by
    the character (as the page's SVG writes it)."""
    _, sheet_path, family = next(face for face in FACES if face[0] == name)
    path, fills, _, _, _ = EMBEDDED_FACES[name]
    sheet = TTFont(sheet_path)
    sheet_cmap = sheet.getBestCmap()
    # The face's own date stays: the time of the build would make every
    # build's PDF files differ.
    font = TTFont(path, recalcTimestamp=False)
    if font["head"].unitsPerEm != sheet["head"].unitsPerEm:
        sys.exit(f"sheet_faces.py: {path} has {font['head'].unitsPerEm} units per em, the sheet's face "
                 f"{sheet['head'].unitsPerEm}")
    cmap = font.getBestCmap()
    wanted, advances = {}, {}
    if name == "Symbol":
        for byte, sheet_glyph in sorted(sheet_cmap.items()):
            text = agl.toUnicode(sheet_glyph)
            if byte >= 0x100 or len(text) != 1 or ord(text) < 0x20:
                continue
            code = byte if by_byte else ord(text)
            glyph = SYMBOL_GLYPHS.get(ord(text), cmap.get(ord(text)))
            if code not in advances:
                advances[code] = sheet["hmtx"][sheet_glyph][0]
                if glyph is not None:
                    wanted[code] = glyph
    else:
        for code in SHEET_CHARACTERS:
            if code in sheet_cmap:
                advances[code] = sheet["hmtx"][sheet_cmap[code]][0]
                if code in cmap:
                    wanted[code] = cmap[code]
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.layout_features = []
    options.hinting = False
    options.drop_tables += ["FFTM", "GSUB", "GPOS", "GDEF", "kern", "DSIG"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(glyphs=sorted(set(wanted.values())))
    subsetter.subset(font)
    if "CFF " in font:
        _truetype_outlines(font)
    _filled(font, fills, wanted, advances)
    font["cmap"].tables = [t for t in font["cmap"].tables if t.isUnicode()]
    # The glyphs advance as the sheet's face does, and stand on the same cell;
    # a glyph that two characters of other advances share (the symbol face's
    # two phis) is copied for the second.
    glyf, hmtx = font["glyf"], font["hmtx"]
    taken = {}
    for code in sorted(wanted):
        glyph = wanted[code]
        if taken.setdefault(glyph, advances[code]) != advances[code]:
            twin = f"{glyph}.{code:04X}"
            glyf[twin] = copy.deepcopy(glyf[glyph])
            glyph = wanted[code] = twin
        glyf[glyph].recalcBounds(glyf)
        hmtx[glyph] = (advances[code], getattr(glyf[glyph], "xMin", 0))
    font.setGlyphOrder(glyf.glyphOrder)
    for table in font["cmap"].tables:
        table.cmap = dict(wanted)
    os2, sheet_os2 = font["OS/2"], sheet["OS/2"]
    os2.usWinAscent, os2.usWinDescent = sheet_os2.usWinAscent, sheet_os2.usWinDescent
    font["hhea"].ascent, font["hhea"].descent = sheet["hhea"].ascent, sheet["hhea"].descent
    if os2.version >= 2 and sheet_os2.version >= 2:
        os2.sCapHeight, os2.sxHeight = sheet_os2.sCapHeight, sheet_os2.sxHeight
    rename(font, family)
    return font


def write_subsets(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    notices = []
    licences = {}
    for name, _, family in FACES:
        path, fills, licence, package, licence_files = EMBEDDED_FACES[name]
        font = embedded_face(name, by_byte=False)
        # A browser sets the text on its cell by these, as Qt does by the
        # Windows metrics.
        font["hhea"].ascent, font["hhea"].descent = font["OS/2"].usWinAscent, -font["OS/2"].usWinDescent
        font.flavor = "woff2"
        font.save(os.path.join(out_dir, name.lower() + ".woff2"))
        source = TTFont(path)["name"]
        copyright_line = " ".join(source.getDebugName(0).split())
        what = f"{source.getDebugName(4)} ({os.path.basename(path)})"
        for fill in fills:
            what += f" with the Greek of {TTFont(fill)['name'].getDebugName(4)} ({os.path.basename(fill)})"
        change = "cut to the sheet's characters, given the advances of the sheet's face and renamed"
        if name == "Symbol":
            change = "cut to the sheet's signs (its phi the one with a stroke), given the advances of the sheet's " \
                     "face and renamed"
        notices.append(f"{family}: {what}, {change} by Korvane's build (tools/sheet_faces.py).\n  {copyright_line}\n"
                       f"  Licence: {licence}, below. Source: the Debian package {package}.")
        licences.setdefault(licence, licence_text(licence_files))
    texts = [f"{'=' * 72}\n{licence}\n{'=' * 72}\n\n{text}\n" for licence, text in licences.items()]
    with open(os.path.join(out_dir, "NOTICE.txt"), "w", encoding="utf-8") as f:
        f.write(WHY + "\n\n" + "\n".join(notices) + "\n\n" + "\n".join(texts))


def pdf_face(name):
    """The face a PDF file embeds, with the glyph of each character: the font,
    its bytes, [(code, glyph)], [advance by glyph]."""
    import io
    font = embedded_face(name, by_byte=True)
    _boxed_notdef(font)
    font["post"].formatType = 3.0
    out = io.BytesIO()
    font.save(out)
    font = TTFont(io.BytesIO(out.getvalue()), recalcTimestamp=False)
    order = font.getGlyphOrder()
    index = {g: i for i, g in enumerate(order)}
    chars = sorted((c, index[g]) for c, g in font.getBestCmap().items())
    advances = [font["hmtx"][g][0] for g in order]
    # A CID font finds glyphs by number: the face's own character map goes,
    # and the name records stay once, for Windows, as PDF readers read them.
    del font["cmap"]
    font["name"].names = [r for r in font["name"].names if r.platformID == 3]
    out = io.BytesIO()
    font.save(out)
    return font, out.getvalue(), chars, advances


def write_pdf_faces(out_path):
    lines = [
        "// Made by tools/sheet_faces.py from the faces the sheet is drawn with; do",
        "// not edit. Each face cut to the sheet's characters, in TrueType outlines,",
        "// its name records (the copyright and the licence among them) kept.",
        "",
        '#include "formats/pdf_faces.h"',
        "",
        "namespace platform {",
        "namespace {",
        "",
    ]
    entries = []
    for name, _, family in FACES:
        font, data, chars, advances = pdf_face(name)
        lines.append(f"alignas(4) constexpr unsigned char k{name}Bytes[] = {{")
        for i in range(0, len(data), 24):
            lines.append("    " + "".join(f"{b}," for b in data[i:i + 24]))
        lines.append("};")
        lines.append(f"constexpr PdfFaceChar k{name}Chars[] = {{")
        row = [f"{{0x{c:X}, {g}}}," for c, g in chars]
        for i in range(0, len(row), 8):
            lines.append("    " + " ".join(row[i:i + 8]))
        lines.append("};")
        lines.append(f"constexpr std::uint16_t k{name}Advances[] = {{")
        for i in range(0, len(advances), 16):
            lines.append("    " + " ".join(f"{a}," for a in advances[i:i + 16]))
        lines.append("};")
        lines.append("")
        head, os2, post, hhea = font["head"], font["OS/2"], font["post"], font["hhea"]
        cap = getattr(os2, "sCapHeight", 0) or os2.sTypoAscender
        flags = 4 if name == "Symbol" else 32
        if post.italicAngle:
            flags |= 64
        postscript = family.replace(" ", "")
        entries.append(f'    {{"{postscript}", {{k{name}Bytes, sizeof k{name}Bytes}}, {head.unitsPerEm}, '
                       f"{os2.usWinAscent}, {os2.usWinDescent}, {max(hhea.ascent, os2.usWinAscent)}, "
                       f"{min(-hhea.descent, os2.usWinDescent)}, {cap}, "
                       f"{{{head.xMin}, {head.yMin}, {head.xMax}, {head.yMax}}}, {int(round(post.italicAngle))}, "
                       f"{flags}, k{name}Chars, k{name}Advances}},")
    lines.append("}  // namespace")
    lines.append("")
    lines.append("extern const PdfFace kPdfFaces[3];  // for pdf_faces.cpp")
    lines.append("const PdfFace kPdfFaces[3] = {")
    lines += entries
    lines.append("};")
    lines.append("")
    lines.append("}  // namespace platform")
    tmp = out_path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, out_path)


def main(argv):
    if len(argv) == 3 and argv[1] == "table":
        write_table(argv[2])
    elif len(argv) == 3 and argv[1] == "pdf":
        write_pdf_faces(argv[2])
    elif len(argv) == 3 and argv[1] == "subset":
        write_subsets(argv[2])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
