#pragma once
// A whole CSV table in memory, read with the program's CsvReader and written
// with its AppendCsvField: what tests, the benchmark and the fuzzer compare
// the program's outputs with.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/csv.h"

namespace testutil {

/// The header and the records below it, all of one width, fields unquoted.
class CsvTable {
 public:
  /// Records including the header (record 0).
  std::size_t RecordCount() const { return m_recordLines.size(); }
  std::size_t ColumnCount() const { return m_nColumns; }
  std::string_view Field(std::size_t nRecord, std::size_t nColumn) const;
  /// The physical line on which a field starts.
  std::size_t FieldLine(std::size_t nRecord, std::size_t nColumn) const;
  /// The physical line on which a record ends.
  std::size_t EndLine(std::size_t nRecord) const;

  bool m_bByteOrderMark = false;
  /// Whether the header ended with CRLF rather than LF.
  bool m_bCrlf = false;

  /// Adds a record below the others; the first one sets the width.
  void AddRecord(const CsvRecord& record);

 private:
  std::string m_strText;
  std::vector<std::size_t> m_fieldEnds;
  std::vector<std::size_t> m_recordLines;  // line on which each record starts
  std::size_t m_nColumns = 0;
};

/// Reads a whole CSV text from a source. On a problem, returns where and
/// why; the table then holds the records before it.
std::optional<CsvError> ReadCsv(platform::ByteSource& source, CsvTable& table);
std::optional<CsvError> ReadCsv(std::string_view bytes, CsvTable& table);

/// The table as CSV text, with its byte-order mark and line breaks.
std::string WriteCsv(const CsvTable& table);

}  // namespace testutil
