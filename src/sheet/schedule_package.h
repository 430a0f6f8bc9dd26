#pragma once
/// A schedule's PDF package put together as its rows come: with the
/// summary, the summary's pages first (from one pass over the rows) with a
/// "Summary" bookmark, then one sheet a panel (another pass), each marked
/// by its name as the summary's column cuts it. What `--batch --export`
/// and the browser edition write, the same bytes; the caller reads the rows
/// and gives them here in order, so a schedule of any length takes the
/// memory of one summary page.

#include <cstddef>
#include <string>
#include <vector>

#include "formats/pdf_file.h"
#include "sheet/sheet_pdf.h"
#include "sheet/summary_page.h"

class CKorvaneDoc;
class PanelRows;

class SchedulePackage {
 public:
  /// doc gives the file's title and the summary's title block, and must
  /// outlive the summary pass; nPanels is what a pass over the rows found.
  SchedulePackage(platform::PdfSink& sink, const CKorvaneDoc& doc, std::size_t nPanels, bool bSummary);

  bool HasSummary() const { return m_bSummary; }
  /// The summary pass: each row in order, then EndSummary.
  void AddSummaryRow(const PanelRows& rows);
  /// The last summary page, also the one that says there are no panels.
  void EndSummary();
  /// The sheets pass: each row in order; doc becomes the row's sheet.
  void AddSheet(const PanelRows& rows, CKorvaneDoc& doc);

  /// Writes the rest: empty, or the first reason the sink gave.
  std::string Finish() { return m_pdf.Finish(); }
  /// The first reason the sink gave, or empty.
  const std::string& Error() const { return m_pdf.Error(); }

 private:
  void AddSummaryPage();

  const CKorvaneDoc& m_doc;
  SheetPdf m_pdf;
  std::size_t m_nPanels;
  bool m_bSummary;
  std::size_t m_nPageCount;
  std::size_t m_nPage = 0;
  std::vector<SummaryLine> m_lines;
};
