#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/korvane_doc.h"
#include "model/panel_schedule.h"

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

void BM_ReadPanelSchedule(benchmark::State& state) {
  const CKorvaneDoc base;
  for (auto _ : state) {
    PanelSchedule schedule;
    if (!ReadPanelSchedule(Schedule(), "PANELS.csv", base, schedule).empty()) state.SkipWithError("not read");
    benchmark::DoNotOptimize(schedule);
  }
  state.SetItemsProcessed(state.iterations() * kPanels);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Schedule().size()));
}
BENCHMARK(BM_ReadPanelSchedule)->Unit(benchmark::kMillisecond);

void BM_WriteResultsCsv(benchmark::State& state) {
  PanelSchedule schedule;
  if (!ReadPanelSchedule(Schedule(), "PANELS.csv", CKorvaneDoc(), schedule).empty()) state.SkipWithError("not read");
  for (auto _ : state) benchmark::DoNotOptimize(WriteResultsCsv(schedule));
  state.SetItemsProcessed(state.iterations() * kPanels);
}
BENCHMARK(BM_WriteResultsCsv)->Unit(benchmark::kMillisecond);

// File to file through the whole schedule in memory: read, check, size,
// write atomically. (The batch command streams instead; scripts/bench-batch
// times it.)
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

  const CKorvaneDoc base;
  for (auto _ : state) {
    PanelSchedule schedule;
    if (!LoadPanelSchedule(panels, base, schedule).empty() || !SaveResultsCsv(schedule, results).empty())
      state.SkipWithError("failed");
  }
  state.SetItemsProcessed(state.iterations() * kPanels);
  state.counters["results_bytes"] = static_cast<double>(std::filesystem::file_size(results));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PanelScheduleFileToResultsFile)->Unit(benchmark::kMillisecond);

}  // namespace
