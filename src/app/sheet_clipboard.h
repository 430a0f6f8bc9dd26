#pragma once
/// Edit Copy: the sheet on the clipboard for a report, a mail or a
/// spreadsheet.

class CKorvaneDoc;
class QMimeData;

/// The sheet as a picture, PNG at nDpi (the screen's) and SVG in page
/// units, and as plain text: the title block, the inputs and the two result
/// lines, a line each, caption and value split by a tab.
QMimeData* SheetMimeData(const CKorvaneDoc& doc, int nDpi);

/// Puts SheetMimeData on the clipboard.
void CopySheet(const CKorvaneDoc& doc, int nDpi);
