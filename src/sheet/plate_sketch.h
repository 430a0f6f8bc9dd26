#pragma once
/// The plate drawn to scale beside the inputs, with dimension lines for a and
/// b, their arrowheads and labels, and the thickness inside.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/gdi.h"
#include "graphics/surface.h"
#include "sheet/sheet_objects.h"

class CKorvaneDoc;

/// Everything the sketch draws, in page units. A part whose coordinates have
/// no 32-bit value (both sides zero, a side so close to zero that the scale
/// runs away, values that are not numbers) is absent.
struct SketchLayout {
  // The scale and centre, as the drawing computes them.
  float fScale = 0.0f;
  std::optional<std::int32_t> nX0;
  std::optional<std::int32_t> nY0;
  double dHalfWidth = 0.0;
  double dHalfHeight = 0.0;

  struct Shapes {
    platform::RECT rcPlate;
    std::int32_t xa, ya1, ya2;  // dimension line for a
    std::int32_t yb, xb1, xb2;  // dimension line for b
    std::array<std::array<platform::POINT, 3>, 4> arrowheads;  // a up, a down, b left, b right
    std::array<std::array<platform::POINT, 2>, 4> extensionLines;  // a top, a bottom, b left, b right
  };
  std::optional<Shapes> shapes;
  std::optional<platform::POINT> ptLabelA;
  std::optional<platform::POINT> ptLabelB;
  std::optional<platform::POINT> ptLabelThickness;
};

/// Lays out the sketch of a plate with sides a (vertical) and b (horizontal), in feet.
SketchLayout ComputeSketchLayout(float a, float b);
/// The sketch of the document's plate, laid out from its sides in feet.
SketchLayout SketchLayoutOf(const CKorvaneDoc& doc);

/// The labels the sketch prints, in the order it prints them (a, b, the
/// thickness); a label without a place on the page is not printed.
std::vector<std::string> SketchLabelTexts(const CKorvaneDoc& doc);

/// Draws the sketch with penSketch and the white stock brush, its labels in
/// the font in force (fontBody), and stores the plate rectangle in
/// s_rcSketch (empty when the sketch has no shapes).
void DrawPlateSketch(platform::Surface& dc, const CKorvaneDoc& doc, const SheetObjects& objects);
