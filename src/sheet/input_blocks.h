#pragma once
/// The middle of the sheet: "Input:", the input rows, "Results:" with the two
/// tube sizes, and "Formulation:" with the figure that derives them.

#include "platform/surface.h"
#include "sheet/sheet_objects.h"

class CDib;
class CKorvaneDoc;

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
