#pragma once
/// The schedule summary that opens a package: the sheet's page border and
/// title block, and a table of one line a panel with its results and the
/// page of its sheet.
///
/// The summary is drawn a page at a time from that page's lines only, so a
/// caller can stream a schedule of any length: work out the page count,
/// then for each page make its lines (SummaryLinesOfPage) and draw them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "graphics/surface.h"
#include "model/brace_sizing.h"
#include "model/unit_system.h"

class CDib;
class CKorvaneDoc;

/// One panel's line: what the caller has for it, nothing computed.
struct SummaryLine {
  std::string strMark;  ///< the mark (or whatever the caller names the panel by, e.g. the row number)
  Plate plate;              ///< in `units`
  BraceSizing sizing{};     ///< the plate's, as the caller sized it once for every output
  std::uint64_t nPage = 0;  ///< the panel's page in the package, from 1
  UnitSystem units = UnitSystem::kUs;  ///< the schedule's: the line's plate and results in it
};

/// Lines of the table on one summary page.
inline constexpr std::size_t kSummaryLinesPerPage = 40;
/// The mark column's width in page units: a wider mark is cut to fit it.
inline constexpr int kSummaryMarkWidth = 1250;

/// The table's columns: mark, a, b, tp, k, nu, A, the two tubes, the page.
inline constexpr std::size_t kSummaryColumns = 10;
/// Their captions, as the table heads them ("a (ft)", "A (in²)"; for a
/// metric schedule "a (m)", "A (mm²)").
std::array<std::string_view, kSummaryColumns> SummaryCaptions(UnitSystem units = UnitSystem::kUs);
/// A line's texts, column by column, as the table shows them ("22 x 1.184").
std::array<std::string, kSummaryColumns> SummaryLineTexts(const SummaryLine& line);

/// Summary pages for nPanels panels: at least one, which says there are none.
std::size_t SummaryPageCount(std::size_t nPanels);

/// The panels on summary page nPage (from 0): the first one and how many.
struct SummaryPageRange {
  std::size_t nFirst = 0;
  std::size_t nCount = 0;
};
SummaryPageRange SummaryLinesOfPage(std::size_t nPanels, std::size_t nPage);

/// The page (from 1) of panel nPanel's (from 0) sheet in a package that
/// opens with the summary.
std::uint64_t SummaryPanelPage(std::size_t nPanels, std::size_t nPanel);

/// The label of summary page nPage (from 0) of nPageCount: "Summary 1 of 3".
std::string SummaryPageLabel(std::size_t nPage, std::size_t nPageCount);

/// A mark as its column shows it: whole if it fits kSummaryMarkWidth, else
/// its first characters and an ellipsis, as many as fit.
std::string SummaryMarkText(std::string_view strMark);

/// Draws summary page nPage (from 0) of nPageCount with its lines (at most
/// kSummaryLinesPerPage; more are not drawn) and the document's title block.
void DrawSummaryPage(platform::Surface& dc, const CKorvaneDoc& doc, CDib& dibLogo, std::span<const SummaryLine> lines,
                     std::size_t nPage, std::size_t nPageCount);
