/*
 * Works through a schedule in steps and keeps what its summary needs. Step pulls rows from
 * m_results, which reads m_strBytes through m_source, returns their results text and adds a line
 * to m_lines for each row. SummaryTexts formats a range of those lines on request, so it covers
 * only rows already stepped through.
 */
#include "browser/schedule_run.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "files/size_limit.h"
#include "text/utf8.h"

std::size_t ScheduleRun::Source::Read(char* pBuffer, std::size_t nCount) {
  const std::size_t n = std::min(nCount, m_bytes.size());
  std::copy_n(m_bytes.data(), n, pBuffer);
  m_bytes.remove_prefix(n);
  return n;
}

ScheduleRun::ScheduleRun(std::string strBytes, std::string strName, const DocumentFileContents& base)
    : m_strBytes(std::move(strBytes)), m_strName(platform::EscapedText(strName)), m_base(base) {
  if (m_strBytes.size() > kMaxScheduleBytes) {
    m_strTooLarge =
        platform::CouldNotReadMessage(platform::QuotedName(strName), platform::TooLargeReason(kMaxScheduleBytes));
    // Step's loop then never runs, so no row is read.
    m_bFinished = true;
  }
}

std::string ScheduleRun::Step(std::size_t nRows) {
  std::string strPiece;
  for (std::size_t i = 0; i < nRows && !m_bFinished; ++i) {
    if (!m_results.Next()) {
      m_bFinished = true;
      // A schedule that stopped at a problem gets no note.
      if (m_results.Problem().empty()) m_strSkipped = SkippedRowsNote(m_results, m_strName);
      break;
    }
    const BraceSizing sizing = m_results.Sizing();
    AppendResults(strPiece, m_results, sizing);
    m_lines.push_back({PanelName(m_results), m_results.GetPlate(), sizing, m_results.PanelCount(), m_results.Units()});
  }
  return strPiece;
}

std::string ScheduleRun::SummaryTexts(std::size_t nFirst, std::size_t nCount) const {
  nlohmann::json lines = nlohmann::json::array();
  nlohmann::json captions = nlohmann::json::array();
  const UnitSystem units = m_lines.empty() ? UnitSystem::kUs : m_lines.front().units;
  for (const std::string_view strCaption : SummaryCaptions(units)) captions.push_back(std::string(strCaption));
  lines.push_back(captions);
  for (std::size_t i = nFirst; i < m_lines.size() && i - nFirst < nCount; ++i) {
    nlohmann::json texts = nlohmann::json::array();
    for (const std::string& strText : SummaryLineTexts(m_lines[i])) texts.push_back(strText);
    lines.push_back(texts);
  }
  // Invalid UTF-8 becomes U+FFFD; the default handler would throw.
  return lines.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
