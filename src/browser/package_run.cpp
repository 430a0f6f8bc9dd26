/*
 * Reads the schedule's rows from the start for each pass, first for the summary if wanted, then
 * for the sheets. Step moves the rows on, and EndPass starts the next pass or finishes the file. A
 * problem in the rows ends the run without Finish.
 */
#include "browser/package_run.h"

#include "model/document_file.h"

PackageRun::PackageRun(const ScheduleRun& schedule, bool bSummary, platform::PdfSink& sink)
    : m_schedule(schedule), m_bSummaryPass(bSummary) {
  ApplyContents(schedule.Base(), m_doc);
  m_package.emplace(sink, m_doc, schedule.Done(), bSummary);
  StartPass();
}

void PackageRun::StartPass() {
  // The rows are built on the source, so they go before it is replaced.
  m_rows.reset();
  m_source.emplace(m_schedule.ScheduleBytes());
  m_rows.emplace(*m_source, m_schedule.Name(), m_schedule.Base());
}

void PackageRun::EndPass() {
  if (!m_rows->Problem().empty()) {
    m_strProblem = m_rows->Problem();
    m_bFinished = true;
    return;
  }
  if (m_bSummaryPass) {
    m_package->EndSummary();
    m_bSummaryPass = false;
    StartPass();
    return;
  }
  m_strProblem = m_package->Finish();
  m_bFinished = true;
}

void PackageRun::Step(std::size_t nRows) {
  for (std::size_t i = 0; i < nRows && !m_bFinished; ++i) {
    if (!m_rows->Next()) {
      EndPass();
      continue;
    }
    ++m_nRowsDone;
    if (m_bSummaryPass) {
      m_package->AddSummaryRow(*m_rows);
    } else {
      m_package->AddSheet(*m_rows, m_doc);
    }
  }
}

double PackageRun::Progress() const {
  if (m_bFinished) return 1.0;
  // With a summary each row counts twice: 10 rows make 20, so 15 done gives 0.75.
  const std::size_t nRows = m_schedule.Done() * (m_package->HasSummary() ? 2 : 1);
  return nRows == 0 ? 0.0 : static_cast<double>(m_nRowsDone) / static_cast<double>(nRows);
}
