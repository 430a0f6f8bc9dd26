#pragma once
/// Comma-separated tables in UTF-8 as spreadsheets save them (RFC 4180).
///
/// The first non-blank record is the header; every other record must have as
/// many fields. Records whose fields are all empty (blank lines, and the
/// ",,,," rows spreadsheets save for empty rows) are passed over. Line breaks
/// are CRLF or LF; a final line may end without one; a UTF-8 byte-order mark
/// at the start is allowed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Where and why a text does not read as CSV.
struct CsvError {
  std::size_t nLine = 0;   ///< physical line (1-based) on which the offending field starts
  std::size_t nField = 0;  ///< 0-based position of that field in its record
  bool bInHeader = false;  ///< the field is one of the header's, so it has no column name yet
  std::string strProblem;  ///< a few words, no file or line
};

/// A CSV table as read: the header and the records below it, all of one
/// width, with their fields unquoted.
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
  /// Records passed over because every field was empty, and the line the
  /// first of them starts on (0 when there was none).
  std::size_t m_nSkippedRecords = 0;
  std::size_t m_nFirstSkippedLine = 0;

  /// Bytes of all fields together, unquoted.
  std::size_t TextBytes() const { return m_strText.size(); }

  /// Whether the text began with a byte-order mark (some spreadsheets need one).
  bool m_bByteOrderMark = false;
  /// Whether the header ended with CRLF rather than LF.
  bool m_bCrlf = false;

 private:
  friend std::optional<CsvError> ReadCsv(std::string_view bytes, CsvTable& table);

  // One text for all fields and the end of each field in it, so that a large
  // schedule costs no allocation per field.
  std::string m_strText;
  std::vector<std::size_t> m_fieldEnds;
  std::vector<std::size_t> m_recordLines;  // line on which each record starts
  std::size_t m_nColumns = 0;
};

/// Reads a whole CSV text. On a problem, returns where and why; the table then
/// holds the records before it, so that the header can name the column. An
/// empty text (or only blank lines) gives no records.
std::optional<CsvError> ReadCsv(std::string_view bytes, CsvTable& table);

/// Appends one field, quoted only where it must be: when it holds a comma, a
/// quote, a line break or carriage return, or begins with a byte-order mark.
void AppendCsvField(std::string& strOut, std::string_view strField);

/// The table as CSV text, with its byte-order mark and line breaks; what
/// ReadCsv reads from it is the same table.
std::string WriteCsv(const CsvTable& table);
