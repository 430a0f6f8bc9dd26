#include "text/face_metrics.h"

#include <algorithm>

namespace platform {

// The tables, made by tools/sheet_faces.py.
extern const FaceMetrics kSheetFaceMetrics[3];

namespace {

const GlyphAdvance* Find(const FaceMetrics& metrics, char32_t ch) {
  // The search needs the entries ascending by ch. It stops at the first entry not below ch, which
  // may be a larger one, hence the equality check.
  const auto it = std::lower_bound(metrics.advances.begin(), metrics.advances.end(), ch,
                                   [](const GlyphAdvance& entry, char32_t c) { return entry.ch < c; });
  return it != metrics.advances.end() && it->ch == ch ? &*it : nullptr;
}

}  // namespace

const FaceMetrics& MetricsOf(SheetFace face) { return kSheetFaceMetrics[static_cast<int>(face)]; }

int AdvanceOf(const FaceMetrics& metrics, char32_t ch) {
  if (const GlyphAdvance* pEntry = Find(metrics, ch)) return pEntry->nAdvance;
  return ch >= 0x2E80 ? metrics.nUnitsPerEm : metrics.nDigitAdvance;
}

bool FaceHas(const FaceMetrics& metrics, char32_t ch) { return Find(metrics, ch) != nullptr; }

}  // namespace platform
