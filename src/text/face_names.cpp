/*
 * Matches face names to the sheet's faces and spells each face's family for drawing and for SVG.
 * The family comes from MetricsOf, so a face's name and its measured widths come from the same
 * record.
 */
#include "text/face_names.h"

namespace platform {
namespace {

// Folds A to Z alone, so the match does not depend on the locale.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto Lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace

std::optional<SheetFace> SheetFaceNamed(std::string_view strFaceName) {
  if (SameName(strFaceName, "Arial")) return SheetFace::Sans;
  if (SameName(strFaceName, "Script")) return SheetFace::Script;
  return std::nullopt;
}

std::string_view FaceFamily(SheetFace face) { return MetricsOf(face).strFamily; }

std::string SvgFontFamilies(SheetFace face) {
  const std::string_view strFamily = FaceFamily(face);
  // A family with a space is quoted: 'Liberation Sans', but plain Z003.
  std::string str = strFamily.find(' ') == std::string_view::npos ? std::string(strFamily)
                                                                   : "'" + std::string(strFamily) + "'";
  switch (face) {
    case SheetFace::Sans:
      return str + ", Arial, Helvetica, sans-serif";
    case SheetFace::Script:
      return str + ", 'URW Chancery L', cursive";
    case SheetFace::Symbol:
      return str + ", Symbol, serif";
  }
  return str;
}

}  // namespace platform
