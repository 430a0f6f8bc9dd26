#include <benchmark/benchmark.h>

#include "dib/dib.h"
#include "model/korvane_doc.h"
#include "graphics/recording_surface.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_repaint.h"

namespace {

// Target: a recorded repaint in at most 20 us.
void BM_RecordedRepaint(benchmark::State& state) {
  const CKorvaneDoc doc;
  CDib dibLogo, dibFormulation;
  AttachSheetPictures(dibLogo, dibFormulation);
  for (auto _ : state) {
    platform::RecordingSurface dc;
    DrawSheet(dc, doc, dibLogo, dibFormulation);
    benchmark::DoNotOptimize(dc.Calls().data());
  }
}
BENCHMARK(BM_RecordedRepaint);

}  // namespace

namespace {

// The same repaint on a surface that keeps only the state: the cost of the
// sheet's own work without the recording.
void BM_PlainRepaint(benchmark::State& state) {
  const CKorvaneDoc doc;
  CDib dibLogo, dibFormulation;
  AttachSheetPictures(dibLogo, dibFormulation);
  for (auto _ : state) {
    platform::Surface dc;
    DrawSheet(dc, doc, dibLogo, dibFormulation);
    benchmark::DoNotOptimize(dc.GetCurrentFont());
  }
}
BENCHMARK(BM_PlainRepaint);

}  // namespace
