/*
 * Splits the bytes of a source into checked records, and quotes fields for writing. Next drives
 * the reading: for each field it calls ReadQuoted or ReadPlain, which append the text and stop at
 * the separator, then EndField, which consumes the separator and tells whether the record is over.
 * They share the buffer position and the line count, so each must leave both exact for the next.
 * The first problem is kept in m_error and ends the reading for good.
 */
#include "model/csv.h"

#include <algorithm>
#include <cstring>

#include "text/utf8.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Enough that a refill is rare, small enough to be no memory to speak of.
constexpr std::size_t kBufferBytes = 64 * 1024;

std::size_t CountLineFeeds(std::string_view str) {
  return static_cast<std::size_t>(std::count(str.begin(), str.end(), '\n'));
}

}  // namespace

// Fields lie end to end in one text, and m_fieldEnds holds where each stops: ab,,c is kept as abc
// with ends 2, 2, 3, so field 1 is empty and field 2 is c. The index must be below FieldCount(),
// and the view lasts until the record is read into again.
std::string_view CsvRecord::Field(std::size_t nField) const {
  const std::size_t nStart = nField == 0 ? 0 : m_fieldEnds[nField - 1];
  return std::string_view(m_strText).substr(nStart, m_fieldEnds[nField] - nStart);
}

CsvReader::CsvReader(platform::ByteSource& source) : m_source(source), m_buffer(kBufferBytes) {}

// Slides the unread bytes to the front before reading more, so a pointer into m_buffer is stale
// after a call that refills. nBytes must not exceed the buffer's size; the callers here ask for at
// most 3.
bool CsvReader::Fill(std::size_t nBytes) {
  if (m_nEnd - m_nPos >= nBytes) return true;
  std::memmove(m_buffer.data(), m_buffer.data() + m_nPos, m_nEnd - m_nPos);
  m_nEnd -= m_nPos;
  m_nPos = 0;
  while (m_nEnd < nBytes && !m_bSourceDone) {
    const std::size_t n = m_source.Read(m_buffer.data() + m_nEnd, m_buffer.size() - m_nEnd);
    if (n == 0) m_bSourceDone = true;
    m_nEnd += n;
  }
  return m_nEnd >= nBytes;
}

// The unsigned cast keeps bytes from 0x80 up apart from the -1 that means the end.
int CsvReader::Peek() { return Fill(1) ? static_cast<unsigned char>(m_buffer[m_nPos]) : -1; }

bool CsvReader::Problem(const CsvRecord& record, std::size_t nField, std::string strProblem) {
  m_error = CsvError{record.m_fieldLines[nField], nField, m_nColumns == 0, std::move(strProblem)};
  return false;
}

bool CsvReader::ReadQuoted(CsvRecord& record, std::size_t nField) {
  ++m_nPos;
  for (;;) {
    if (!Fill(1)) return Problem(record, nField, "the quoted field is not closed");
    const char* p = m_buffer.data() + m_nPos;
    const char* const pEnd = m_buffer.data() + m_nEnd;
    const auto* q = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(pEnd - p)));
    const char* const pStop = q != nullptr ? q : pEnd;
    // Line breaks inside quotes belong to the field, so EndField does not see them and they are
    // counted here.
    m_nLine += CountLineFeeds(std::string_view(p, static_cast<std::size_t>(pStop - p)));
    record.m_strText.append(p, static_cast<std::size_t>(pStop - p));
    m_nPos = static_cast<std::size_t>(pStop - m_buffer.data());
    if (q == nullptr) continue;
    ++m_nPos;
    // Two quotes in a row stand for one: "a""b" gives a"b.
    if (Peek() != '"') break;
    record.m_strText += '"';
    ++m_nPos;
  }
  const int ch = Peek();
  if (ch >= 0 && ch != ',' && ch != '\n' && ch != '\r') return Problem(record, nField, "text after the closing quote");
  return true;
}

bool CsvReader::ReadPlain(CsvRecord& record, std::size_t nField) {
  while (Fill(1)) {
    const char* const p = m_buffer.data() + m_nPos;
    const char* const pEnd = m_buffer.data() + m_nEnd;
    const char* q = p;
    while (q < pEnd && *q != ',' && *q != '\n' && *q != '\r' && *q != '"') ++q;
    record.m_strText.append(p, static_cast<std::size_t>(q - p));
    m_nPos = static_cast<std::size_t>(q - m_buffer.data());
    if (q < pEnd) break;
  }
  if (Peek() == '"') return Problem(record, nField, "a quote inside a field that is not quoted");
  return true;
}

bool CsvReader::EndField(CsvRecord& record, std::size_t nField, bool& bRecordDone) {
  record.m_nEndLine = m_nLine;
  const int ch = Peek();
  if (ch < 0) {
    bRecordDone = true;
  } else if (ch == ',') {
    // The record goes on even when the text ends right after the comma: Next then reads one more
    // field, an empty one.
    ++m_nPos;
  } else if (ch == '\n') {
    ++m_nPos, ++m_nLine, bRecordDone = true;
  } else if (Fill(2) && m_buffer[m_nPos + 1] == '\n') {
    m_nPos += 2, ++m_nLine, bRecordDone = true, m_bRecordCrlf = true;
  } else {
    return Problem(record, nField, "a carriage return without a line feed");
  }
  return true;
}

bool CsvReader::CheckWidth(const CsvRecord& record) {
  const std::size_t nFields = record.FieldCount();
  if (nFields > m_nColumns) {
    m_error = CsvError{record.m_fieldLines[m_nColumns], m_nColumns, false,
                       "the row has more fields than the header's " + std::to_string(m_nColumns)};
    return false;
  }
  // The first absent field is blamed: with 5 columns and 3 fields that is index 3. It has no
  // starting line, so the record's last line is given.
  if (nFields < m_nColumns) {
    m_error = CsvError{record.m_nEndLine, nFields, false,
                       "the row ends before this field (it has " + std::to_string(nFields) + " of the header's " +
                           std::to_string(m_nColumns) + ")"};
    return false;
  }
  return true;
}

bool CsvReader::Next(CsvRecord& record) {
  if (m_error) return false;
  if (!m_bStarted) {
    m_bStarted = true;
    if (Fill(kByteOrderMark.size()) &&
        std::string_view(m_buffer.data() + m_nPos, kByteOrderMark.size()) == kByteOrderMark) {
      m_bByteOrderMark = true;
      m_nPos += kByteOrderMark.size();
    }
  }
  while (Peek() >= 0) {
    const std::size_t nRecordLine = m_nLine;
    record.m_strText.clear();
    record.m_fieldEnds.clear();
    record.m_fieldLines.clear();
    m_bRecordCrlf = false;
    bool bBlank = true;
    for (bool bRecordDone = false; !bRecordDone;) {
      const std::size_t nField = record.m_fieldLines.size();
      const std::size_t nFieldStart = record.m_strText.size();
      // Stored before the field is read, because Problem looks up the line by the field's index.
      record.m_fieldLines.push_back(m_nLine);
      if (!(Peek() == '"' ? ReadQuoted(record, nField) : ReadPlain(record, nField))) return false;
      const std::string_view strField = std::string_view(record.m_strText).substr(nFieldStart);
      if (!platform::IsValidUtf8(strField)) return Problem(record, nField, "the text is not valid UTF-8");
      if (!strField.empty()) bBlank = false;
      record.m_fieldEnds.push_back(record.m_strText.size());
      if (!EndField(record, nField, bRecordDone)) return false;
    }

    // Passed over before the header and width checks, so a blank line above the header is not
    // taken for it.
    if (bBlank) {
      if (m_nSkippedRecords++ == 0) m_nFirstSkippedLine = nRecordLine;
      continue;
    }
    // A record has at least one field, so 0 columns can only mean that the header is still to
    // come.
    if (m_nColumns == 0) {
      m_nColumns = record.FieldCount();
      m_bCrlf = m_bRecordCrlf;
      return true;
    }
    return CheckWidth(record);
  }
  return false;
}

void AppendCsvField(std::string& strOut, std::string_view strField) {
  // A leading mark would be taken for the file's own when the field opens it.
  if (strField.find_first_of(",\"\r\n") == std::string_view::npos && !strField.starts_with(kByteOrderMark)) {
    strOut += strField;
    return;
  }
  strOut += '"';
  // Each turn copies up to and including a quote, then adds a second one: a"b comes out as "a""b".
  for (std::size_t nQuote; (nQuote = strField.find('"')) != std::string_view::npos;) {
    strOut.append(strField.substr(0, nQuote + 1));
    strOut += '"';
    strField.remove_prefix(nQuote + 1);
  }
  strOut += strField;
  strOut += '"';
}
