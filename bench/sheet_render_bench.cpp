/*
 * Times the sheet painted through QPainter into an in-memory image, with its own main because Qt
 * needs a QGuiApplication before it can draw text.
 */
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "app/sheet_export.h"
#include "model/brace_sizing.h"
#include "model/korvane_doc.h"
#include "graphics/qt/painter_surface.h"
#include "sheet/sheet_repaint.h"

namespace {

// Target: a repaint into a 96-dpi image in at most 3 ms.
void BM_Repaint96Dpi(benchmark::State& state) {
  const CKorvaneDoc doc;
  SheetPictureSet pictures;
  // 8 by 11 inches at 96 dpi: 768 / 96 and 1056 / 96.
  QImage image(768, 1056, QImage::Format_RGB32);
  // Declared outside the loop, so it is shared by the iterations.
  platform::DibImageCache cache;
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::PainterSurface dc(painter, platform::PageMapping{96, 96, 0, 0}, &cache);
    DrawSheet(dc, doc, pictures.m_dibLogo, pictures.m_dibFormulation);
  }
}
BENCHMARK(BM_Repaint96Dpi)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before the QGuiApplication, which picks its platform when constructed; a value
  // already set wins.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
