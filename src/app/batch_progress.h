#pragma once
/// How far a batch run has come, on stderr: a bar redrawn in place on a
/// terminal; elsewhere (a log, a pipe) a line at the start, one at the end,
/// and one every few seconds in between.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

class BatchProgress {
 public:
  /// Seconds from any fixed start.
  using Clock = std::function<double()>;

  /// Shows nothing when pOut is null (--quiet).
  BatchProgress(std::FILE* pOut, bool bTerminal, std::size_t nTotal, Clock clock = {});
  BatchProgress(const BatchProgress&) = delete;
  BatchProgress& operator=(const BatchProgress&) = delete;

  /// nDone of the total are done. Cheap enough to call for every row: it
  /// writes only when what is shown would change and enough time has passed.
  void Update(std::size_t nDone);
  /// Shows the whole total done and ends the line.
  void Finish();

  /// The text shown for nDone of nTotal, without line ends.
  static std::string BarText(std::size_t nDone, std::size_t nTotal);
  static std::string LineText(std::size_t nDone, std::size_t nTotal);

  /// A log line at most this often.
  static constexpr double kLineInterval = 5.0;
  /// A terminal redraw at most this often.
  static constexpr double kBarInterval = 0.1;

 private:
  void Show(std::size_t nDone);
  void EndLine();

  std::FILE* m_pOut;
  bool m_bTerminal;
  std::size_t m_nTotal;
  Clock m_clock;
  double m_dLastShown = 0.0;
  std::size_t m_nShown = 0;
  bool m_bOpenLine = false;  // a bar is on the terminal's current line
  bool m_bFinished = false;
};
