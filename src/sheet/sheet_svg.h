#pragma once
/// The sheet as an SVG document in page units: what `--export sheet.svg`
/// writes and the browser shows, the same bytes from every build.

#include <string>

class CKorvaneDoc;

/// The sheet for the document's current values, with its two pictures.
std::string RenderSheetSvg(const CKorvaneDoc& doc);
