#include "model/csv.h"

#include <algorithm>
#include <cstring>

#include "platform/data_exchange.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::size_t CountLineFeeds(std::string_view str) {
  return static_cast<std::size_t>(std::count(str.begin(), str.end(), '\n'));
}

}  // namespace

std::string_view CsvTable::Field(std::size_t nRecord, std::size_t nColumn) const {
  const std::size_t i = nRecord * m_nColumns + nColumn;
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

std::optional<CsvError> ReadCsv(std::string_view bytes, CsvTable& table) {
  table = CsvTable{};
  if (bytes.starts_with(kByteOrderMark)) {
    table.m_bByteOrderMark = true;
    bytes.remove_prefix(kByteOrderMark.size());
  }
  table.m_strText.reserve(bytes.size());

  const char* p = bytes.data();
  const char* const pEnd = p + bytes.size();
  std::size_t nLine = 1;
  bool bHaveHeader = false;
  std::vector<std::size_t> fieldLines;  // of the record being read

  while (p < pEnd) {
    const std::size_t nRecordLine = nLine;
    const std::size_t nTextMark = table.m_strText.size();
    const std::size_t nFieldMark = table.m_fieldEnds.size();
    fieldLines.clear();
    bool bBlank = true;
    bool bCrlf = false;
    std::size_t nEndLine = 0;
    // Only whole records stay in the table when one does not read.
    const auto Fail = [&](CsvError error) {
      table.m_strText.resize(nTextMark);
      table.m_fieldEnds.resize(nFieldMark);
      return error;
    };

    for (bool bRecordDone = false; !bRecordDone;) {
      const std::size_t nField = fieldLines.size();
      const std::size_t nFieldStart = table.m_strText.size();
      fieldLines.push_back(nLine);
      const auto Problem = [&](const char* pszProblem) {
        return Fail(CsvError{fieldLines.back(), nField, !bHaveHeader, pszProblem});
      };

      if (p < pEnd && *p == '"') {
        ++p;
        for (;;) {
          const auto* q = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(pEnd - p)));
          if (q == nullptr) return Problem("the quoted field is not closed");
          nLine += CountLineFeeds(std::string_view(p, static_cast<std::size_t>(q - p)));
          table.m_strText.append(p, static_cast<std::size_t>(q - p));
          p = q + 1;
          if (p == pEnd || *p != '"') break;
          table.m_strText += '"';
          ++p;
        }
        if (p < pEnd && *p != ',' && *p != '\n' && *p != '\r') return Problem("text after the closing quote");
      } else {
        const char* q = p;
        while (q < pEnd && *q != ',' && *q != '\n' && *q != '\r' && *q != '"') ++q;
        if (q < pEnd && *q == '"') return Problem("a quote inside a field that is not quoted");
        table.m_strText.append(p, static_cast<std::size_t>(q - p));
        p = q;
      }

      const std::string_view strField = std::string_view(table.m_strText).substr(nFieldStart);
      if (!platform::IsValidUtf8(strField)) return Problem("the text is not valid UTF-8");
      if (!strField.empty()) bBlank = false;
      table.m_fieldEnds.push_back(table.m_strText.size());

      nEndLine = nLine;
      if (p == pEnd) {
        bRecordDone = true;
      } else if (*p == ',') {
        ++p;
      } else if (*p == '\n') {
        ++p, ++nLine, bRecordDone = true;
      } else if (p + 1 < pEnd && p[1] == '\n') {
        p += 2, ++nLine, bRecordDone = true, bCrlf = true;
      } else {
        return Problem("a carriage return without a line feed");
      }
    }

    const std::size_t nFields = fieldLines.size();
    if (bBlank) {
      table.m_strText.resize(nTextMark);
      table.m_fieldEnds.resize(nFieldMark);
      if (table.m_nSkippedRecords++ == 0) table.m_nFirstSkippedLine = nRecordLine;
      continue;
    }
    if (!bHaveHeader) {
      bHaveHeader = true;
      table.m_nColumns = nFields;
      table.m_bCrlf = bCrlf;
    } else if (nFields > table.m_nColumns) {
      return Fail(CsvError{fieldLines[table.m_nColumns], table.m_nColumns, false,
                           "the row has more fields than the header's " + std::to_string(table.m_nColumns)});
    } else if (nFields < table.m_nColumns) {
      return Fail(CsvError{nEndLine, nFields, false,
                           "the row ends before this field (it has " + std::to_string(nFields) + " of the header's " +
                               std::to_string(table.m_nColumns) + ")"});
    }
    table.m_recordLines.push_back(nRecordLine);
  }

  return std::nullopt;
}

void AppendCsvField(std::string& strOut, std::string_view strField) {
  // A leading mark would be taken for the file's own when the field opens it.
  if (strField.find_first_of(",\"\r\n") == std::string_view::npos && !strField.starts_with(kByteOrderMark)) {
    strOut += strField;
    return;
  }
  strOut += '"';
  for (std::size_t nQuote; (nQuote = strField.find('"')) != std::string_view::npos;) {
    strOut.append(strField.substr(0, nQuote + 1));
    strOut += '"';
    strField.remove_prefix(nQuote + 1);
  }
  strOut += strField;
  strOut += '"';
}

std::string WriteCsv(const CsvTable& table) {
  std::string strOut;
  if (table.m_bByteOrderMark) strOut += kByteOrderMark;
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
