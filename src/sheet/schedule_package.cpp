#include "sheet/schedule_package.h"

#include "model/korvane_doc.h"
#include "model/panel_schedule.h"

SchedulePackage::SchedulePackage(platform::PdfSink& sink, const CKorvaneDoc& doc, std::size_t nPanels, bool bSummary)
    : m_doc(doc), m_pdf(sink, doc, true), m_nPanels(nPanels), m_bSummary(bSummary),
      m_nPageCount(SummaryPageCount(nPanels)) {
  if (m_bSummary) m_lines.reserve(kSummaryLinesPerPage);
}

void SchedulePackage::AddSummaryPage() {
  m_pdf.AddSummaryPage(m_doc, m_lines, m_nPage++, m_nPageCount);
  if (m_nPage == 1) m_pdf.AddBookmark("Summary", 0);
  m_lines.clear();
}

void SchedulePackage::AddSummaryRow(const PanelRows& rows) {
  // The mark as its column shows it: a page of lines holds no more.
  m_lines.push_back({SummaryMarkText(PanelName(rows)), rows.GetPlate(), rows.Sizing(),
                     SummaryPanelPage(m_nPanels, rows.PanelCount() - 1), rows.Units()});
  if (m_lines.size() == SummaryLinesOfPage(m_nPanels, m_nPage).nCount) AddSummaryPage();
}

void SchedulePackage::EndSummary() {
  // A schedule without panels still has its page, which says so.
  if (m_nPage == 0) AddSummaryPage();
}

void SchedulePackage::AddSheet(const PanelRows& rows, CKorvaneDoc& doc) {
  rows.ApplyTo(doc);
  m_pdf.AddSheet(doc);
  if (m_bSummary) m_pdf.AddBookmark(SummaryMarkText(PanelName(rows)), m_pdf.PageCount() - 1);
}
