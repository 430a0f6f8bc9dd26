#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/atomic_file.h"
#include "files/file_descriptor.h"
#include "files/file_reading.h"
#include "model/document_file.h"
#include "model/korvane_doc.h"
#include "model/panel_schedule.h"
#include "tests/files/text_source.h"

namespace {

// Target: a schedule of 100,000 panels to RESULTS.csv in at most 1 s, the
// whole run included; reading and writing here are most of it.
constexpr int kPanels = 100000;

// A building's schedule as engineers keep it: their own labels around the
// five values, a project text, a note now and then that needs quotes.
const std::string& Schedule() {
  static const std::string strCsv = [] {
    std::string str = "mark,level,side_a,side_b,thickness,correction,poisson,engineer,note\r\n";
    for (int i = 0; i < kPanels; ++i) {
      str += "P-" + std::to_string(10000 + i) + ",L" + std::to_string(1 + i % 40) + ",";
      str += std::to_string(4 + i % 27) + "." + std::to_string(i % 4 * 25) + ",";
      str += std::to_string(8 + i % 13) + ",";
      str += (i % 3 == 0 ? "0.375" : i % 3 == 1 ? "0.5" : "0.1875");
      str += ",0.8,0.3,";
      str += (i % 5 == 0 ? "J. Smith" : "");
      str += (i % 7 == 0 ? ",\"see detail 4, \"\"typ.\"\"\"\r\n" : ",\r\n");
    }
    return str;
  }();
  return strCsv;
}

// The checking pass: every row read and checked, nothing kept.
void BM_PanelRows(benchmark::State& state) {
  const DocumentFileContents base = ContentsOf(CKorvaneDoc());
  for (auto _ : state) {
    testutil::TextSource source(Schedule());
    PanelRows rows(source, "PANELS.csv", base);
    while (rows.Next()) {
    }
    if (!rows.Problem().empty()) state.SkipWithError("not read");
    benchmark::DoNotOptimize(rows.PanelCount());
  }
  state.SetItemsProcessed(state.iterations() * kPanels);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Schedule().size()));
}
BENCHMARK(BM_PanelRows)->Unit(benchmark::kMillisecond);

// The results pass: every row read again, sized and written out.
void BM_PanelRowsToResults(benchmark::State& state) {
  const DocumentFileContents base = ContentsOf(CKorvaneDoc());
  std::string strResults;
  for (auto _ : state) {
    strResults.clear();
    testutil::TextSource source(Schedule());
    PanelRows rows(source, "PANELS.csv", base);
    while (rows.Next()) {
      if (rows.PanelCount() == 1) AppendResultsHeader(strResults, rows);
      AppendResultsRow(strResults, rows);
    }
    benchmark::DoNotOptimize(strResults.data());
  }
  state.SetItemsProcessed(state.iterations() * kPanels);
}
BENCHMARK(BM_PanelRowsToResults)->Unit(benchmark::kMillisecond);

// File to file as the batch goes: the schedule checked, then read again into
// a staged results file a piece at a time, renamed into place. (The batch
// command itself, in a process of its own, is timed by scripts/bench-batch.)
void BM_PanelScheduleFileToResultsFile(benchmark::State& state) {
  std::string strFolder = (std::filesystem::temp_directory_path() / "korvane-bench-XXXXXX").string();
  if (::mkdtemp(strFolder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path folder = strFolder;
  const std::filesystem::path panels = folder / "PANELS.csv";
  const std::filesystem::path results = folder / "RESULTS.csv";
  std::ofstream(panels, std::ios::binary) << Schedule();

  const DocumentFileContents base = ContentsOf(CKorvaneDoc());
  for (auto _ : state) {
    platform::RereadableFile file(kMaxScheduleBytes);
    if (!file.Open(panels).empty()) state.SkipWithError("not opened");
    for (PanelRows rows(file, "PANELS.csv", base); rows.Next();) {
    }
    file.Rewind();
    platform::StagedFile staged(results);
    if (!staged.StartStaging().empty()) state.SkipWithError("not staged");
    std::string strPiece;
    for (PanelRows rows(file, "PANELS.csv", base); rows.Next();) {
      if (rows.PanelCount() == 1) AppendResultsHeader(strPiece, rows);
      AppendResultsRow(strPiece, rows);
      if (strPiece.size() >= 256 * 1024) {
        if (!platform::WriteAll(staged.Descriptor(), strPiece).empty()) state.SkipWithError("not written");
        strPiece.clear();
      }
    }
    if (!platform::WriteAll(staged.Descriptor(), strPiece).empty() || !staged.FinishStaging().empty() ||
        !staged.Commit().empty())
      state.SkipWithError("not written");
  }
  state.SetItemsProcessed(state.iterations() * kPanels);
  state.counters["results_bytes"] = static_cast<double>(std::filesystem::file_size(results));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PanelScheduleFileToResultsFile)->Unit(benchmark::kMillisecond);

}  // namespace
