// Any bytes: the CSV reader refuses them or takes them, never crashes; what
// it takes writes out and reads back to the same table. A schedule it takes
// gives, row by row as the batch reads and writes it, results that carry
// every field unchanged and read back to the sizing bit for bit.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/data_exchange.h"
#include "text/utf8.h"
#include "model/brace_sizing.h"
#include "model/panel_schedule.h"
#include "tests/model/csv_table.h"
#include "tests/model/schedule_reading.h"

namespace {

using testutil::CsvTable;
using testutil::ReadCsv;

void Check(bool bHolds) {
  if (!bHolds) std::abort();
}

bool SameTable(const CsvTable& x, const CsvTable& y) {
  if (x.RecordCount() != y.RecordCount() || x.m_bByteOrderMark != y.m_bByteOrderMark) return false;
  if (x.RecordCount() == 0) return true;
  if (x.ColumnCount() != y.ColumnCount() || x.m_bCrlf != y.m_bCrlf) return false;
  for (std::size_t r = 0; r < x.RecordCount(); ++r)
    for (std::size_t c = 0; c < x.ColumnCount(); ++c)
      if (x.Field(r, c) != y.Field(r, c)) return false;
  return true;
}

template <typename T>
bool ReadsBackTo(std::string_view str, T expected) {
  if (std::isnan(expected)) return str == "nan";
  T value{};
  const auto result = std::from_chars(str.data(), str.data() + str.size(), value);
  if (result.ec != std::errc() || result.ptr != str.data() + str.size()) return false;
  if constexpr (sizeof(T) == 4) {
    return std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(expected);
  } else {
    return std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(expected);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  const std::string_view bytes(reinterpret_cast<const char*>(pData), nSize);

  // The table, whole or up to a refusal, writes back to itself.
  CsvTable table;
  const std::optional<CsvError> error = ReadCsv(bytes, table);
  if (error) Check(error->nLine >= 1 && !error->strProblem.empty());
  CsvTable again;
  Check(!ReadCsv(testutil::WriteCsv(table), again) && SameTable(table, again));

  const testutil::ScheduleRead schedule = testutil::ReadSchedule(bytes);
  if (!schedule.strProblem.empty()) {
    Check(schedule.strProblem.starts_with("PANELS.csv line "));
    return 0;
  }
  Check(!error && !schedule.panels.empty() && schedule.panels.size() + 1 == table.RecordCount());

  Check(platform::IsValidUtf8(schedule.strResults));
  CsvTable results;
  Check(!ReadCsv(schedule.strResults, results));
  const std::size_t nColumns = table.ColumnCount();
  Check(results.RecordCount() == table.RecordCount() && results.ColumnCount() == nColumns + kResultColumns.size());
  Check(results.m_bByteOrderMark == table.m_bByteOrderMark && results.m_bCrlf == table.m_bCrlf);
  for (std::size_t r = 0; r < table.RecordCount(); ++r)
    for (std::size_t c = 0; c < nColumns; ++c) Check(results.Field(r, c) == table.Field(r, c));
  for (std::size_t i = 0; i < kResultColumns.size(); ++i) Check(results.Field(0, nColumns + i) == kResultColumns[i]);

  for (std::size_t nPanel = 0; nPanel < schedule.panels.size(); ++nPanel) {
    const DocumentFileContents& contents = schedule.panels[nPanel];
    const Plate& plate = contents.plate;
    const BraceSizing expected =
        ComputeBraceSizing(plate.fSideA, plate.fSideB, plate.fThickness, plate.fCorrection, plate.fPoisson);
    const std::size_t r = nPanel + 1;
    Check(ReadsBackTo(results.Field(r, nColumns + 0), expected.fArea));
    Check(ReadsBackTo(results.Field(r, nColumns + 1), expected.dSingleDiameter));
    Check(ReadsBackTo(results.Field(r, nColumns + 2), expected.dSingleWall));
    Check(ReadsBackTo(results.Field(r, nColumns + 3), expected.dPairDiameter));
    Check(ReadsBackTo(results.Field(r, nColumns + 4), expected.dPairWall));
    // Every plate value is finite: the dialog's rule refuses the rest.
    Check(std::isfinite(plate.fSideA) && std::isfinite(plate.fSideB) && std::isfinite(plate.fThickness) &&
          std::isfinite(plate.fCorrection) && std::isfinite(plate.fPoisson));
  }
  return 0;
}
