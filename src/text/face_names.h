#pragma once
/// Which of the sheet's faces a font's face name stands for, and how each
/// surface names that face: the one table the painter, the dialog builder,
/// the SVG writer and the browser page take the faces' families from.

#include <optional>
#include <string>
#include <string_view>

#include "text/face_metrics.h"

namespace platform {

/// The sheet's face that a face name asks for, whatever its case: "Arial"
/// is the sans serif, "Script" the script face; nothing for another name.
std::optional<SheetFace> SheetFaceNamed(std::string_view strFaceName);

/// The family the face is drawn with: "Liberation Sans", "Z003",
/// "Standard Symbols PS".
std::string_view FaceFamily(SheetFace face);

/// The face as an SVG's font-family names it: the family, then what a
/// reader without it should take ("'Liberation Sans', Arial, Helvetica,
/// sans-serif").
std::string SvgFontFamilies(SheetFace face);

}  // namespace platform
