/*
 * Works through a panel schedule held in memory twice: Check reads it to the end for problems and
 * the panel count, then Step reads it again from the start with a reader of its own. Step gives
 * nothing until Check has passed. Each Step leaves its summary lines for TakeSummary, and the next
 * Step overwrites them.
 */
#include "web/schedule_run.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "sheet/summary_page.h"

namespace {

// Bytes that are not UTF-8 become replacement characters; by default dump would throw on them.
std::string Json(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::size_t ScheduleRun::Source::Read(char* pBuffer, std::size_t nCount) {
  const std::size_t n = std::min(nCount, m_bytes.size());
  std::copy_n(m_bytes.data(), n, pBuffer);
  m_bytes.remove_prefix(n);
  return n;
}

ScheduleRun::ScheduleRun(std::string strBytes, std::string strName, const DocumentFileContents& base)
    : m_strBytes(std::move(strBytes)), m_strName(std::move(strName)), m_base(base) {}

const std::string& ScheduleRun::Check() {
  // A second call gives the first result without reading again.
  if (m_bChecked) return m_strProblem;
  m_bChecked = true;
  Source source(m_strBytes);
  PanelRows rows(source, m_strName, m_base);
  while (rows.Next()) {
  }
  m_strProblem = rows.Problem();
  m_nPanels = rows.PanelCount();
  if (m_strProblem.empty()) m_strSkipped = SkippedRowsNote(rows, m_strName);
  return m_strProblem;
}

std::string ScheduleRun::Step(std::size_t nRows) {
  std::string strPiece;
  if (!m_bChecked || !m_strProblem.empty()) return strPiece;
  nlohmann::json lines = nlohmann::json::array();
  if (!m_bCaptionsGiven) {
    nlohmann::json captions = nlohmann::json::array();
    for (const std::string_view strCaption : SummaryCaptions()) captions.push_back(std::string(strCaption));
    lines.push_back(captions);
    m_bCaptionsGiven = true;
  }
  // The count is tested before Next, so a full piece does not read a row it would then drop.
  for (std::size_t i = 0; i < nRows && m_results.Next(); ++i) {
    if (m_results.PanelCount() == 1) AppendResultsHeader(strPiece, m_results);
    const BraceSizing sizing = m_results.Sizing();
    AppendResultsRow(strPiece, m_results, sizing);
    const SummaryLine line{PanelName(m_results), m_results.GetPlate(), sizing, m_results.PanelCount()};
    nlohmann::json texts = nlohmann::json::array();
    for (const std::string& strText : SummaryLineTexts(line)) texts.push_back(strText);
    lines.push_back(texts);
  }
  m_strSummary = Json(lines);
  return strPiece;
}

std::string ScheduleRun::TakeSummary() { return std::move(m_strSummary); }
