#include "web/schedule_run.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "sheet/summary_page.h"

namespace {

// How the summary names a panel: by its first carried-through column (its
// mark), else by the row it stands on in the schedule.
std::string PanelName(const PanelRows& rows) {
  const std::size_t nColumn = rows.FirstCarriedColumn();
  if (nColumn != std::string::npos) {
    const std::string_view strMark = rows.Row().Field(nColumn);
    if (strMark.find_first_not_of(" \t") != std::string_view::npos) return std::string(strMark);
  }
  return "Row " + std::to_string(rows.Row().FieldLine(0));
}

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
  if (m_bChecked) return m_strProblem;
  m_bChecked = true;
  Source source(m_strBytes);
  PanelRows rows(source, m_strName, m_base);
  while (rows.Next()) {
  }
  m_strProblem = rows.Problem();
  m_nPanels = rows.PanelCount();
  const std::size_t nSkipped = rows.Reader().SkippedRecords();
  if (m_strProblem.empty() && nSkipped > 0) {
    const std::string strWhere = m_strName + " line " + std::to_string(rows.Reader().FirstSkippedLine());
    m_strSkipped = nSkipped == 1 ? strWhere + ": skipped a row whose cells are all empty"
                                 : strWhere + ": skipped " + std::to_string(nSkipped) +
                                       " rows whose cells are all empty, the first here";
  }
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
  for (std::size_t i = 0; i < nRows && m_results.Next(); ++i) {
    if (m_results.PanelCount() == 1) AppendResultsHeader(strPiece, m_results);
    AppendResultsRow(strPiece, m_results);
    const PanelPlate& plate = m_results.Plate();
    const SummaryLine line{PanelName(m_results), plate.fSideA,      plate.fSideB, plate.fThickness,
                           plate.fCorrection,    plate.fPoisson,    m_results.PanelCount()};
    nlohmann::json texts = nlohmann::json::array();
    for (const std::string& strText : SummaryLineTexts(line)) texts.push_back(strText);
    lines.push_back(texts);
  }
  m_strSummary = Json(lines);
  return strPiece;
}

std::string ScheduleRun::TakeSummary() { return std::move(m_strSummary); }
