/*
 * Draws calculation sheets and schedule summary pages onto PDF surfaces and hands each finished
 * surface to one PDF document, which writes to the caller's sink. In a package, two throwaway
 * drawings that differ in their variable values are compared first, and the template made from
 * them goes along with the later pages. Both pictures and both templates live as long as the
 * document, so pages can be added in any number before Finish writes the rest.
 */
#include "sheet/sheet_pdf.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "dib/dib.h"
#include "formats/pdf_document.h"
#include "model/korvane_doc.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_repaint.h"
#include "sheet/sheet_state.h"
#include "sheet/summary_page.h"
#include "text/blanks.h"

struct SheetPdf::Parts {
  // The title is built once, here, so a package whose doc is overwritten row by row afterwards
  // keeps the title of the values it started with.
  Parts(platform::PdfSink& sink, const CKorvaneDoc& doc)
      : pdf(sink, platform::PdfInfo{SheetPdfTitle(doc), "en-US", "Korvane 1.0", static_cast<std::int64_t>(SheetNow())}) {
    // Has to run before the loop below, which reads the header and bits pointers that attaching
    // sets.
    AttachSheetPictures(dibLogo, dibFormulation);
    // The pictures were packed as PNG when the program was built.
    for (const auto& [pDib, nId] : {std::pair{&dibLogo, IDB_LOGO}, std::pair{&dibFormulation, IDB_FORMULATION}}) {
      const std::span<const std::uint8_t> png = FindBitmapPng(nId);
      pdf.UsePng(pDib->m_pHeader, pDib->m_pBits, {reinterpret_cast<const char*>(png.data()), png.size()});
    }
  }
  platform::PdfDocument pdf;
  CDib dibLogo;
  CDib dibFormulation;
  bool bPackage = false;
  std::optional<platform::PdfTemplate> sheetTemplate;
  std::optional<platform::PdfTemplate> summaryTemplate;
};

SheetPdf::SheetPdf(platform::PdfSink& sink, const CKorvaneDoc& doc, bool bPackage)
    : m_parts(std::make_unique<Parts>(sink, doc)) {
  m_parts->bPackage = bPackage;
}

// Defined here because the unique_ptr can delete Parts only where that type is complete.
SheetPdf::~SheetPdf() = default;

namespace {

// Two sheets with every value a panel can change different: what they have
// in common is drawn the same on every page.
void SetProbe(CKorvaneDoc& probe, const CKorvaneDoc& doc, bool bSecond) {
  // Copied, not varied, so that both probes agree on them and they count as common.
  probe.m_strCompany = doc.m_strCompany;
  probe.m_strCompany2 = doc.m_strCompany2;
  probe.m_strFooter = doc.m_strFooter;
  const std::string strText(1, bSecond ? 'B' : 'A');
  probe.m_strClient = strText;
  probe.m_strProject = strText;
  probe.m_strTask = strText;
  probe.m_strProjectNo = strText;
  probe.m_strEngineer = strText;
  // Any value that differs between panels needs two different settings here; left equal, it would
  // pass for common. The sides also swap which is longer: 10 by 20, then 13 by 7.
  probe.m_fSideA = bSecond ? 13.0f : 10.0f;
  probe.m_fSideB = bSecond ? 7.0f : 20.0f;
  probe.m_fThickness = bSecond ? 0.5f : 0.375f;
  probe.m_fCorrection = bSecond ? 0.7f : 0.8f;
  probe.m_fPoisson = bSecond ? 0.25f : 0.3f;
}

}  // namespace

void SheetPdf::AddSheet(const CKorvaneDoc& doc) {
  Parts& parts = *m_parts;
  // Made at the first sheet only; the probe surfaces are never passed to AddPage.
  if (parts.bPackage && !parts.sheetTemplate) {
    platform::PdfSurface a(parts.pdf), b(parts.pdf);
    CKorvaneDoc probeA, probeB;
    SetProbe(probeA, doc, false);
    SetProbe(probeB, doc, true);
    DrawSheet(a, probeA, parts.dibLogo, parts.dibFormulation);
    DrawSheet(b, probeB, parts.dibLogo, parts.dibFormulation);
    parts.sheetTemplate.emplace(a, b);
  }
  platform::PdfSurface dc(parts.pdf);
  DrawSheet(dc, doc, parts.dibLogo, parts.dibFormulation);
  parts.pdf.AddPage(dc, parts.sheetTemplate ? &*parts.sheetTemplate : nullptr);
}

void SheetPdf::AddSummaryPage(const CKorvaneDoc& doc, std::span<const SummaryLine> lines, std::size_t nPage,
                              std::size_t nPageCount) {
  Parts& parts = *m_parts;
  // Full pages of a package with more than one have their border, title
  // block and rules in common: two drawn with other page labels show them.
  if (nPageCount > 1 && lines.size() == kSummaryLinesPerPage && !parts.summaryTemplate) {
    platform::PdfSurface a(parts.pdf, true), b(parts.pdf, true);
    // The labels differ in both numbers, page index 0 of 2 against 1 of 3, so neither can pass for
    // common.
    DrawSummaryPage(a, doc, parts.dibLogo, lines, 0, 2);
    DrawSummaryPage(b, doc, parts.dibLogo, lines, 1, 3);
    parts.summaryTemplate.emplace(a, b);
  }
  // Table cells one after another: their texts share a text object.
  platform::PdfSurface dc(parts.pdf, true);
  DrawSummaryPage(dc, doc, parts.dibLogo, lines, nPage, nPageCount);
  // A shorter last page also gets the template once a full page has made it.
  parts.pdf.AddPage(dc, parts.summaryTemplate ? &*parts.summaryTemplate : nullptr);
}

void SheetPdf::AddBookmark(std::string_view strTitle, std::size_t nPage) { m_parts->pdf.AddBookmark(strTitle, nPage); }

std::size_t SheetPdf::PageCount() const { return m_parts->pdf.PageCount(); }

std::string SheetPdf::Finish() { return m_parts->pdf.Finish(); }

const std::string& SheetPdf::Error() const { return m_parts->pdf.Error(); }

std::string RenderSheetPdf(const CKorvaneDoc& doc) {
  platform::PdfStringSink sink;
  SheetPdf pdf(sink, doc);
  pdf.AddSheet(doc);
  // Must come before Take, since it writes the rest of the file into the sink.
  pdf.Finish();
  return sink.Take();
}

std::string SheetPdfTitle(const CKorvaneDoc& doc) {
  const std::string_view strProject = platform::TrimBlanks(doc.m_strProject);
  std::string strTitle = "Korvane calculation sheet";
  // A project of "Tower" gives "Korvane calculation sheet: Tower"; one of blanks only adds
  // nothing.
  if (!strProject.empty()) strTitle.append(": ").append(strProject);
  return strTitle;
}
