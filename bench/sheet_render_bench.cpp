/*
 * Times drawing the sheet four ways: a repaint into a raster image, a complete one-sheet PDF, and
 * single sheet and summary pages added to a PDF that stays open. The two package benchmarks send
 * their output to a device that drops it, so disk speed stays out of the figures. Objects built
 * before a timing loop are shared by its iterations and not timed. The main function sets up Qt
 * before it runs the benchmarks.
 */
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/sheet_export.h"
#include "model/brace_sizing.h"
#include "model/korvane_doc.h"
#include "graphics/qt/painter_surface.h"
#include "sheet/sheet_repaint.h"
#include "sheet/summary_page.h"

namespace {

// Target: a repaint into a 96-dpi image in at most 3 ms.
void BM_Repaint96Dpi(benchmark::State& state) {
  const CKorvaneDoc doc;
  SheetPictureSet pictures;
  // At 96 dpi this is 8 by 11 inches: 768 / 96 and 1056 / 96.
  QImage image(768, 1056, QImage::Format_RGB32);
  // Lives outside the loop, so what one repaint caches is there for the next.
  platform::DibImageCache cache;
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::PainterSurface dc(painter, platform::PageMapping{96, 96, 0, 0}, &cache);
    DrawSheet(dc, doc, pictures.m_dibLogo, pictures.m_dibFormulation);
  }
}
BENCHMARK(BM_Repaint96Dpi)->Unit(benchmark::kMillisecond);

// The PDF of one sheet, as --export makes it.
void BM_PdfExport(benchmark::State& state) {
  const CKorvaneDoc doc;
  for (auto _ : state) {
    SheetPdfWriter writer;
    writer.AddSheet(doc);
    benchmark::DoNotOptimize(writer.Finish().size());
  }
}
BENCHMARK(BM_PdfExport)->Unit(benchmark::kMillisecond);

// A discarding device: a package's pages as they stream, without the disk.
class NullDevice : public QIODevice {
 public:
  NullDevice() { open(QIODevice::WriteOnly); }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  // Claims every byte as written, so the writer never meets a short write.
  qint64 writeData(const char*, qint64 nBytes) override { return nBytes; }
};

// One more page of a long package: a sheet whose values change from page
// to page, and a summary page of forty lines.
void BM_PackageSheetPage(benchmark::State& state) {
  NullDevice device;
  SheetPdfWriter writer(device);
  CKorvaneDoc doc;
  int nPage = 0;
  for (auto _ : state) {
    doc.m_fSideA = static_cast<float>(4 + nPage % 27);
    doc.m_fSideB = static_cast<float>(8 + nPage % 13);
    doc.m_strClient = "Client " + std::to_string(nPage++);
    writer.AddSheet(doc);
  }
  // Outside the loop, so closing the PDF does not count towards the time per page.
  writer.Finish();
}
BENCHMARK(BM_PackageSheetPage)->Unit(benchmark::kMicrosecond);

void BM_PackageSummaryPage(benchmark::State& state) {
  NullDevice device;
  SheetPdfWriter writer(device);
  const CKorvaneDoc doc;
  std::vector<SummaryLine> lines(kSummaryLinesPerPage);
  std::size_t nPanel = 0;
  for (auto _ : state) {
    for (SummaryLine& line : lines) {
      line.strMark = "P-" + std::to_string(10000 + nPanel);
      // Panel 5, for example, gets sides 9 + 0.25 = 9.25 and 13.
      line.plate = {static_cast<float>(4 + nPanel % 27) + 0.25f * static_cast<float>(nPanel % 4),
                    static_cast<float>(8 + nPanel % 13), 0.375f, 0.8f, 0.3f};
      line.sizing = SizingOf(line.plate);
      line.nPage = 1251 + nPanel;
      ++nPanel;
    }
    writer.AddSummaryPage(doc, lines, nPanel / kSummaryLinesPerPage, 1250);
  }
  writer.Finish();
}
BENCHMARK(BM_PackageSummaryPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt reads this variable while constructing the application, so it must be set first; a value
  // already in the environment is kept.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
