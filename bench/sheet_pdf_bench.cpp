#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "formats/pdf_file.h"
#include "model/brace_sizing.h"
#include "model/korvane_doc.h"
#include "sheet/sheet_pdf.h"
#include "sheet/summary_page.h"

namespace {

// The PDF of one sheet, as --export makes it.
void BM_PdfExport(benchmark::State& state) {
  const CKorvaneDoc doc;
  for (auto _ : state) benchmark::DoNotOptimize(RenderSheetPdf(doc).size());
}
BENCHMARK(BM_PdfExport)->Unit(benchmark::kMillisecond);

// A sink that drops the bytes: a package's pages as they stream, without
// the disk.
class NullSink final : public platform::PdfSink {
 public:
  std::string Write(std::string_view bytes) override {
    benchmark::DoNotOptimize(bytes.data());
    return {};
  }
};

// One more page of a long package: a sheet whose values change from page
// to page, and a summary page of forty lines.
void BM_PackageSheetPage(benchmark::State& state) {
  NullSink sink;
  CKorvaneDoc doc;
  SheetPdf pdf(sink, doc, true);
  int nPage = 0;
  for (auto _ : state) {
    doc.m_fSideA = static_cast<float>(4 + nPage % 27);
    doc.m_fSideB = static_cast<float>(8 + nPage % 13);
    doc.m_strClient = "Client " + std::to_string(nPage++);
    pdf.AddSheet(doc);
  }
  pdf.Finish();
}
BENCHMARK(BM_PackageSheetPage)->Unit(benchmark::kMicrosecond);

void BM_PackageSummaryPage(benchmark::State& state) {
  NullSink sink;
  const CKorvaneDoc doc;
  SheetPdf pdf(sink, doc, true);
  std::vector<SummaryLine> lines(kSummaryLinesPerPage);
  std::size_t nPanel = 0;
  for (auto _ : state) {
    for (SummaryLine& line : lines) {
      line.strMark = "P-" + std::to_string(10000 + nPanel);
      line.plate = {static_cast<float>(4 + nPanel % 27) + 0.25f * static_cast<float>(nPanel % 4),
                    static_cast<float>(8 + nPanel % 13), 0.375f, 0.8f, 0.3f};
      line.sizing = SizingOf(line.plate);
      line.nPage = 1251 + nPanel;
      ++nPanel;
    }
    pdf.AddSummaryPage(doc, lines, nPanel / kSummaryLinesPerPage, 1250);
  }
  pdf.Finish();
}
BENCHMARK(BM_PackageSummaryPage)->Unit(benchmark::kMicrosecond);

}  // namespace
