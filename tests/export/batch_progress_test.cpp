/*
 * Runs the batch progress against an in-memory stream and compares the whole text written, and
 * checks the bar's text on its own. A lambda over a local variable serves as the clock, so time
 * passes only when a test changes it. Each stream is declared before its progress and so outlives
 * it.
 */
#include "app/batch_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// What the progress writes, through a FILE as stderr would take it.
class Captured {
 public:
  Captured() : m_pFile(::open_memstream(&m_pBuffer, &m_nSize)) {}
  ~Captured() {
    // Closing comes before freeing, because fclose still flushes into the buffer and may move it.
    std::fclose(m_pFile);
    std::free(m_pBuffer);
  }
  Captured(const Captured&) = delete;
  Captured& operator=(const Captured&) = delete;
  std::FILE* File() const { return m_pFile; }
  std::string Text() {
    // The buffer pointer and size are current only after a flush.
    std::fflush(m_pFile);
    return std::string(m_pBuffer, m_nSize);
  }

 private:
  char* m_pBuffer = nullptr;
  std::size_t m_nSize = 0;
  // Declared last so that the initialisers above run before open_memstream gets their addresses,
  // not after.
  std::FILE* m_pFile;
};

TEST(BatchProgress, ALogGetsAStartLineAnEndLineAndALineEveryFewSeconds) {
  Captured out;
  double dNow = 100.0;
  BatchProgress progress(out.File(), false, 1000, [&] { return dNow; });
  for (int i = 1; i <= 400; ++i) progress.Update(static_cast<std::size_t>(i));  // all within the first instant
  dNow += BatchProgress::kLineInterval - 0.01;
  progress.Update(401);
  EXPECT_EQ(out.Text(), "korvane:    0 of 1000 panels\n");
  // Now 0.01 past the interval, so 402 gets a line; 403, at the same instant, does not.
  dNow += 0.02;
  progress.Update(402);
  progress.Update(403);
  dNow += 1.0;
  progress.Update(999);
  // Finish writes the full total, though the last update said 999.
  progress.Finish();
  EXPECT_EQ(out.Text(),
            "korvane:    0 of 1000 panels\n"
            "korvane:  402 of 1000 panels\n"
            "korvane: 1000 of 1000 panels\n");
}

TEST(BatchProgress, ATerminalGetsOneBarRedrawnInPlaceAndEndedWithALineBreak) {
  Captured out;
  double dNow = 0.0;
  BatchProgress progress(out.File(), true, 4, [&] { return dNow; });
  progress.Update(1);  // too soon after the first to redraw
  dNow = 1.0;
  progress.Update(2);
  progress.Finish();
  EXPECT_EQ(out.Text(),
            "\rkorvane: [                              ] 0 of 4 panels"
            "\rkorvane: [###############               ] 2 of 4 panels"
            "\rkorvane: [##############################] 4 of 4 panels\n");
}

TEST(BatchProgress, TheBarKeepsItsLengthAndFillsInProportion) {
  const std::size_t nLength = BatchProgress::BarText(0, 12345).size();
  for (const std::size_t nDone : {std::size_t{0}, std::size_t{1}, std::size_t{6172}, std::size_t{12344},
                                  std::size_t{12345}}) {
    SCOPED_TRACE(nDone);
    const std::string strBar = BatchProgress::BarText(nDone, 12345);
    EXPECT_EQ(strBar.size(), nLength);
    const auto nFilled = static_cast<std::size_t>(std::count(strBar.begin(), strBar.end(), '#'));
    // Division rounds down: 6172 gives 14 and 12344 gives 29, so only the complete count fills all
    // 30.
    EXPECT_EQ(nFilled, nDone * 30 / 12345);
  }
  EXPECT_EQ(BatchProgress::LineText(1, 1), "korvane: 1 of 1 panel");
}

}  // namespace
