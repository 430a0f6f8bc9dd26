#pragma once
/// The sheet in files: PDF, PNG and SVG, drawn by the same repaint as the
/// window, without a window (PDF and SVG by the core's own writers, PNG by
/// Qt's painter).

#include <QImage>
#include <string>

#include "dib/dib.h"

class CKorvaneDoc;
struct CommandLineRequest;

/// The sheet's two pictures, attached once for any number of sheets.
struct SheetPictureSet {
  SheetPictureSet();
  CDib m_dibLogo;
  CDib m_dibFormulation;
};

/// The 8 x 11 inch page at nDpi, on white.
QImage RenderSheetImage(const CKorvaneDoc& doc, int nDpi);

/// Where SOURCE_DATE_EPOCH is set (seconds since 1970, as reproducible
/// builds give it), the sheets' date and the PDFs' creation date are that
/// moment in UTC, so that the same input gives the same bytes. Returns an
/// empty string, or why the value cannot be used.
std::string UseSourceDateEpoch();

/// `--export OUT [FILE] [options]`: writes the sheet and returns the exit
/// status (0, or 2 with a message on stderr and no file left behind). A
/// PDF or an SVG needs no Qt: the caller need not start it.
int RunExportCommand(const CommandLineRequest& request);
