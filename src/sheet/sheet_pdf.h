#pragma once
/// The sheet and the schedule summary as a tagged PDF of US Letter pages,
/// each with the sheet's origin 0.25 in from the page's top-left corner:
/// what `--export sheet.pdf` and `--batch --export package.pdf` write, the
/// same bytes from every build. The bytes go into a sink as pages are
/// added, so that a package of any length takes the same memory.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "formats/pdf_file.h"

class CKorvaneDoc;
struct SummaryLine;

class SheetPdf {
 public:
  /// The document's title comes from doc's project texts, its date from
  /// the sheet's clock. With bPackage, many sheets follow, and the parts
  /// that no panel changes are stored once.
  SheetPdf(platform::PdfSink& sink, const CKorvaneDoc& doc, bool bPackage = false);
  ~SheetPdf();
  SheetPdf(const SheetPdf&) = delete;
  SheetPdf& operator=(const SheetPdf&) = delete;

  void AddSheet(const CKorvaneDoc& doc);
  /// A page of the schedule summary, with doc's title block.
  void AddSummaryPage(const CKorvaneDoc& doc, std::span<const SummaryLine> lines, std::size_t nPage,
                      std::size_t nPageCount);
  /// The next bookmark, in order: its title and the page (from 0, added
  /// already) it opens.
  void AddBookmark(std::string_view strTitle, std::size_t nPage);
  std::size_t PageCount() const;

  /// Writes the rest. Returns an empty string, or the first reason the
  /// sink gave for not taking the bytes.
  std::string Finish();
  /// The first reason the sink gave, or empty.
  const std::string& Error() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
};

/// The sheet for the document's current values, one page.
std::string RenderSheetPdf(const CKorvaneDoc& doc);

/// The title a PDF of doc's is given: its project, else what it is.
std::string SheetPdfTitle(const CKorvaneDoc& doc);
