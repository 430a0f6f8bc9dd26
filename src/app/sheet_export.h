#pragma once
/// The sheet in files: PDF, PNG and SVG, drawn by the same repaint as the
/// window, without a window.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "dib/dib.h"

class CKorvaneDoc;
class QPdfWriter;
class QBuffer;
class QIODevice;
struct CommandLineRequest;
class QPainter;

namespace platform {
class DibImageCache;
class TextCache;
class PainterSurface;
}
struct SummaryLine;

/// The sheet's two pictures, attached once for any number of sheets.
struct SheetPictureSet {
  SheetPictureSet();
  CDib m_dibLogo;
  CDib m_dibFormulation;
};

/// A PDF of one or more sheets on US Letter pages, each with the sheet's
/// origin 0.25 in from the page's top-left corner; the pictures are stored
/// once however many pages there are.
class SheetPdfWriter {
 public:
  /// Writes into memory, for Finish to give.
  SheetPdfWriter();
  /// Writes into an open device, each page as it is ended, so that memory
  /// does not grow with the pages.
  explicit SheetPdfWriter(QIODevice& device);
  ~SheetPdfWriter();
  SheetPdfWriter(const SheetPdfWriter&) = delete;
  SheetPdfWriter& operator=(const SheetPdfWriter&) = delete;

  void AddSheet(const CKorvaneDoc& doc);
  /// A page of the schedule summary, with doc's title block.
  void AddSummaryPage(const CKorvaneDoc& doc, std::span<const SummaryLine> lines, std::size_t nPage,
                      std::size_t nPageCount);
  /// Ends the document and gives its bytes, dated by the sheet's clock;
  /// written into a device, they are there instead and none are given (see
  /// StampCreationDate).
  QByteArray Finish();

  static constexpr int kDpi = 1200;

 private:
  void Open(QIODevice& device);
  platform::PainterSurface NewPage();

  std::unique_ptr<QBuffer> m_buffer;  // when writing into memory
  std::unique_ptr<QPdfWriter> m_writer;
  std::unique_ptr<QPainter> m_painter;
  std::unique_ptr<platform::DibImageCache> m_cache;
  std::unique_ptr<platform::TextCache> m_textCache;
  SheetPictureSet m_pictures;
};

/// The 8 x 11 inch page at nDpi, on white.
QImage RenderSheetImage(const CKorvaneDoc& doc, int nDpi);

/// Sets the creation date of a PDF that SheetPdfWriter wrote into a device,
/// open for reading and writing at fd, as Finish does for one in memory: the
/// sheet's date rather than the moment Qt wrote it. Returns an empty string
/// or the reason.
std::string StampCreationDate(int fd);

/// Where SOURCE_DATE_EPOCH is set (seconds since 1970, as reproducible
/// builds give it), the sheets' date and the PDFs' creation date are that
/// moment in UTC, so that the same input gives the same bytes. Returns an
/// empty string, or why the value cannot be used.
std::string UseSourceDateEpoch();

/// `--export OUT [FILE] [options]`: writes the sheet and returns the exit
/// status (0, or 2 with a message on stderr and no file left behind).
int RunExportCommand(const CommandLineRequest& request);
