#include <benchmark/benchmark.h>

#include <vector>

#include "model/brace_sizing.h"

namespace {

// Target: at most 20 ns per call.

// One call after another on the same panel: the latency of one sizing.
void BM_ComputeBraceSizing_OneCall(benchmark::State& state) {
  float a = 10.0f;
  float b = 20.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(ComputeBraceSizing(a, b, 0.375f, 0.8f, 0.3f));
  }
}
BENCHMARK(BM_ComputeBraceSizing_OneCall);

// A schedule of different panels, as a batch run sizes them.
void BM_ComputeBraceSizing_Schedule(benchmark::State& state) {
  std::vector<float> sides;
  for (int i = 0; i < 1024; ++i) sides.push_back(4.0f + static_cast<float>(i % 97) * 0.25f);
  std::vector<BraceSizing> results(sides.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < sides.size(); ++i)
      results[i] = ComputeBraceSizing(sides[i], sides[sides.size() - 1 - i], 0.375f, 0.8f, 0.3f);
    benchmark::DoNotOptimize(results.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * sides.size()));
}
BENCHMARK(BM_ComputeBraceSizing_Schedule);

}  // namespace
