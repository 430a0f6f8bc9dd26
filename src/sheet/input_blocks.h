#pragma once
/// The middle of the sheet: "Input:", the input rows, "Results:" with the two
/// tube sizes, and "Formulation:" with the figure that derives them.

#include <array>
#include <cstdint>
#include <string>

#include "graphics/surface.h"
#include "sheet/sheet_objects.h"

class CDib;
class CKorvaneDoc;

/// A heading at x 900 in fontHeading and its underline from x 900 to
/// xUnderlineEnd; leaves fontBody selected. Every block heading goes this way.
void DrawBlockHeading(platform::Surface& dc, const SheetObjects& objects, const char* pszHeading, int y,
                      int xUnderlineEnd, int yUnderline);
/// A value as the sheet prints it: a not-a-number without its sign, "nan".
double PrintableValue(double dValue);

/// The input rows' labels and their values, as the block prints them.
std::array<std::string, 3> InputRowLabels(const CKorvaneDoc& doc);
std::array<std::string, 3> InputRowValues(const CKorvaneDoc& doc);
/// The two result lines as they are drawn, before the diameter sign goes
/// over their blanks.
std::array<std::string, 2> ResultLines(const CKorvaneDoc& doc);
/// The input block's row, which every repaint sets s_nBlockRow to.
inline constexpr std::int32_t kBlockRow = 8;
/// The band of the three input rows, page units.
platform::RECT InputRowsRect();
/// Where the result lines start, and the top of line nLine (0, 1).
inline constexpr int kResultLineLeft = 1050;
int ResultLineTop(std::size_t nLine);

/// Where in a result line the diameter sign stands: the first blank of the
/// diameter's field.
inline constexpr std::size_t kDiameterSignColumn = 6;

/// "Input:" and its underline; leaves fontBody selected.
void DrawInputHeading(platform::Surface& dc, const SheetObjects& objects);
/// The formulation figure below "Formulation:", 12 page units a pixel.
void DrawFormulationFigure(platform::Surface& dc, CDib& dibFormulation);
/// Three labels and three values; sets s_nBlockRow.
void DrawInputBlock(platform::Surface& dc, const CKorvaneDoc& doc, const SheetObjects& objects);
/// "Results:", its underline, and the two result lines with their diameter signs.
void DrawResultsBlock(platform::Surface& dc, const CKorvaneDoc& doc, const SheetObjects& objects);
/// "Formulation:" and its underline; leaves fontBody selected for the sketch.
void DrawFormulationHeading(platform::Surface& dc, const SheetObjects& objects);
