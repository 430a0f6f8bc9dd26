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

#include "files/file_reading.h"

/// Where and why a text does not read as CSV.
struct CsvError {
  std::size_t nLine = 0;   ///< physical line (1-based) on which the offending field starts
  std::size_t nField = 0;  ///< 0-based position of that field in its record
  bool bInHeader = false;  ///< the field is one of the header's, so it has no column name yet
  std::string strProblem;  ///< a few words, no file or line
};

/// One record as read: its fields unquoted, and the line each starts on.
class CsvRecord {
 public:
  std::size_t FieldCount() const { return m_fieldEnds.size(); }
  std::string_view Field(std::size_t nField) const;
  /// The physical line on which a field starts.
  std::size_t FieldLine(std::size_t nField) const { return m_fieldLines[nField]; }
  /// The physical line on which the record ends.
  std::size_t EndLine() const { return m_nEndLine; }

 private:
  friend class CsvReader;
  // One text for all fields, so that a record read into again costs no
  // allocation.
  std::string m_strText;
  std::vector<std::size_t> m_fieldEnds;
  std::vector<std::size_t> m_fieldLines;
  std::size_t m_nEndLine = 0;
};

/// Reads CSV a record at a time from a source, in the memory of one record
/// and a buffer, checking each record's width against the header's.
class CsvReader {
 public:
  explicit CsvReader(platform::ByteSource& source);

  /// Reads the next record that is not blank, the header first. Returns
  /// false at the end of the text, or on a problem, which Error() then
  /// holds; a source that fails ends the text (its Error() says why).
  bool Next(CsvRecord& record);
  const std::optional<CsvError>& Error() const { return m_error; }

  /// Known once the header is read: whether the text began with a byte-order
  /// mark, and whether the header ended with CRLF rather than LF.
  bool ByteOrderMark() const { return m_bByteOrderMark; }
  bool Crlf() const { return m_bCrlf; }
  /// Records passed over so far because every field was empty, and the line
  /// the first of them starts on (0 when there was none).
  std::size_t SkippedRecords() const { return m_nSkippedRecords; }
  std::size_t FirstSkippedLine() const { return m_nFirstSkippedLine; }

 private:
  // At least nBytes unread in the buffer, unless the source ends first.
  bool Fill(std::size_t nBytes);
  int Peek();
  bool ReadQuoted(CsvRecord& record, std::size_t nField);
  bool ReadPlain(CsvRecord& record, std::size_t nField);
  // After a field: a comma, a line break or the end. Sets bRecordDone.
  bool EndField(CsvRecord& record, std::size_t nField, bool& bRecordDone);
  bool CheckWidth(const CsvRecord& record);
  bool Problem(const CsvRecord& record, std::size_t nField, std::string strProblem);

  platform::ByteSource& m_source;
  std::vector<char> m_buffer;
  std::size_t m_nPos = 0;
  std::size_t m_nEnd = 0;
  bool m_bSourceDone = false;
  bool m_bStarted = false;
  std::size_t m_nLine = 1;
  std::size_t m_nColumns = 0;  // 0 until the header is read
  bool m_bByteOrderMark = false;
  bool m_bCrlf = false;
  bool m_bRecordCrlf = false;
  std::size_t m_nSkippedRecords = 0;
  std::size_t m_nFirstSkippedLine = 0;
  std::optional<CsvError> m_error;
};

/// Appends one field, quoted only where it must be: when it holds a comma, a
/// quote, a line break or carriage return, or begins with a byte-order mark.
void AppendCsvField(std::string& strOut, std::string_view strField);
