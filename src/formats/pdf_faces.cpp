#include "formats/pdf_faces.h"

#include <algorithm>

namespace platform {

// The faces, made by tools/sheet_faces.py when Korvane is built.
extern const PdfFace kPdfFaces[3];

std::uint16_t PdfFace::GlyphOf(char32_t ch) const {
  const auto it = std::lower_bound(chars.begin(), chars.end(), ch,
                                   [](const PdfFaceChar& entry, char32_t c) { return entry.ch < c; });
  return it != chars.end() && it->ch == ch ? it->nGlyph : 0;
}

const PdfFace& PdfFaceOf(SheetFace face) { return kPdfFaces[static_cast<int>(face)]; }

}  // namespace platform
