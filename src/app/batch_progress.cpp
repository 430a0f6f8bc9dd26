#include "app/batch_progress.h"

#include <chrono>
#include <utility>

#include "text/c_format.h"

namespace {

constexpr std::size_t kBarWidth = 30;

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// "  12 of 1000 panels": the count as wide as the total's, so that the
// line keeps its length as it grows.
std::string Count(std::size_t nDone, std::size_t nTotal) {
  const int nWidth = static_cast<int>(std::to_string(nTotal).size());
  return platform::FormatC("%*zu of %zu %s", nWidth, nDone, nTotal, nTotal == 1 ? "panel" : "panels");
}

}  // namespace

BatchProgress::BatchProgress(std::FILE* pOut, bool bTerminal, std::size_t nTotal, Clock clock)
    : m_pOut(pOut), m_bTerminal(bTerminal), m_nTotal(nTotal), m_clock(clock ? std::move(clock) : SteadySeconds) {
  if (m_pOut == nullptr) return;
  m_dLastShown = m_clock();
  Show(0);
}

std::string BatchProgress::BarText(std::size_t nDone, std::size_t nTotal) {
  const std::size_t nFilled = nTotal == 0 || nDone >= nTotal ? kBarWidth : nDone * kBarWidth / nTotal;
  return "korvane: [" + std::string(nFilled, '#') + std::string(kBarWidth - nFilled, ' ') + "] " +
         Count(nDone, nTotal);
}

std::string BatchProgress::LineText(std::size_t nDone, std::size_t nTotal) {
  return "korvane: " + Count(nDone, nTotal);
}

void BatchProgress::Show(std::size_t nDone) {
  if (m_bTerminal) {
    // Back to the line's start; every text is as long as the first, so
    // nothing of the last one is left showing.
    std::fprintf(m_pOut, "\r%s", BarText(nDone, m_nTotal).c_str());
    m_bOpenLine = true;
  } else {
    std::fprintf(m_pOut, "%s\n", LineText(nDone, m_nTotal).c_str());
  }
  std::fflush(m_pOut);
  m_nShown = nDone;
}

void BatchProgress::Update(std::size_t nDone) {
  if (m_pOut == nullptr || m_bFinished || nDone == m_nShown || nDone >= m_nTotal) return;
  const double dNow = m_clock();
  if (dNow - m_dLastShown < (m_bTerminal ? kBarInterval : kLineInterval)) return;
  m_dLastShown = dNow;
  Show(nDone);
}

void BatchProgress::Finish() {
  if (m_pOut == nullptr || m_bFinished) return;
  m_bFinished = true;
  Show(m_nTotal);
  EndLine();
}

void BatchProgress::EndLine() {
  if (m_pOut == nullptr || !m_bOpenLine) return;
  std::fputc('\n', m_pOut);
  std::fflush(m_pOut);
  m_bOpenLine = false;
}
