/*
 * Stores a CSV table as one string of joined, unquoted field text plus the offset at which each
 * field ends. ReadCsv fills it record by record from a CsvReader, and WriteCsv puts separators and
 * quoting back. Line numbers are not kept for each field but worked out from the record's first
 * line and the line feeds inside fields.
 */
#include "tests/model/csv_table.h"

#include <algorithm>

#include "tests/files/text_source.h"

namespace testutil {
namespace {

std::size_t CountLineFeeds(std::string_view str) {
  return static_cast<std::size_t>(std::count(str.begin(), str.end(), '\n'));
}

}  // namespace

std::string_view CsvTable::Field(std::size_t nRecord, std::size_t nColumn) const {
  const std::size_t i = nRecord * m_nColumns + nColumn;
  // A field starts where the one before it ends. With fields "ab", "c" and "" the ends are 2, 3
  // and 3, so the third is empty. Indices aren't checked.
  const std::size_t nStart = i == 0 ? 0 : m_fieldEnds[i - 1];
  return std::string_view(m_strText).substr(nStart, m_fieldEnds[i] - nStart);
}

std::size_t CsvTable::FieldLine(std::size_t nRecord, std::size_t nColumn) const {
  std::size_t nLine = m_recordLines[nRecord];
  for (std::size_t c = 0; c < nColumn; ++c) nLine += CountLineFeeds(Field(nRecord, c));
  return nLine;
}

std::size_t CsvTable::EndLine(std::size_t nRecord) const {
  return FieldLine(nRecord, m_nColumns - 1) + CountLineFeeds(Field(nRecord, m_nColumns - 1));
}

void CsvTable::AddRecord(const CsvRecord& record) {
  if (m_recordLines.empty()) m_nColumns = record.FieldCount();
  for (std::size_t c = 0; c < record.FieldCount(); ++c) {
    m_strText += record.Field(c);
    m_fieldEnds.push_back(m_strText.size());
  }
  m_recordLines.push_back(record.FieldLine(0));
}

std::optional<CsvError> ReadCsv(platform::ByteSource& source, CsvTable& table) {
  // Drops earlier contents, so a reused table takes its width from the new header.
  table = CsvTable{};
  CsvReader reader(source);
  CsvRecord record;
  while (reader.Next(record)) table.AddRecord(record);
  table.m_bByteOrderMark = reader.ByteOrderMark();
  table.m_bCrlf = reader.Crlf();
  return reader.Error();
}

std::optional<CsvError> ReadCsv(std::string_view bytes, CsvTable& table) {
  TextSource source(bytes);
  return ReadCsv(source, table);
}

std::string WriteCsv(const CsvTable& table) {
  std::string strOut;
  if (table.m_bByteOrderMark) strOut += "\xEF\xBB\xBF";
  const std::string_view strLineBreak = table.m_bCrlf ? "\r\n" : "\n";
  for (std::size_t r = 0; r < table.RecordCount(); ++r) {
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
      if (c > 0) strOut += ',';
      AppendCsvField(strOut, table.Field(r, c));
    }
    strOut += strLineBreak;
  }
  return strOut;
}

}  // namespace testutil
