#pragma once
/// The whole calculation sheet, drawn from the document in one fixed order.
///
/// The sheet is an 8 x 11 inch page in thousandths of an inch, y up, origin
/// at the top-left corner. Every repaint makes its fonts and pen, draws the
/// page border and title block, the input, results and formulation blocks
/// with the two pictures, and the plate sketch, then selects back what the
/// surface had and releases what it made. Screen, printer, preview and the
/// file exports all draw through this one function.

#include "graphics/surface.h"

class CDib;
class CKorvaneDoc;

/// The page in page units: 8 by 11 inches.
inline constexpr int kSheetWidth = 8000;
inline constexpr int kSheetHeight = 11000;

/// Draws the sheet for the document's current values. Publishes s_nBlockRow
/// and s_rcSketch for the double-click hit test.
void DrawSheet(platform::Surface& dc, const CKorvaneDoc& doc, CDib& dibLogo, CDib& dibFormulation);
