#include "model/panel_schedule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "model/korvane_doc.h"
#include "platform/atomic_file.h"
#include "platform/file_reading.h"
#include "platform/data_exchange.h"

namespace {

constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

constexpr std::array<std::string_view, 5> kPlateColumns{"side_a", "side_b", "thickness", "correction", "poisson"};
constexpr std::array<std::string_view, 5> kTextColumns{"client", "project", "task", "project_no", "engineer"};
constexpr std::array kTextMembers{&DocumentFileContents::strClient, &DocumentFileContents::strProject,
                                  &DocumentFileContents::strTask, &DocumentFileContents::strProjectNo,
                                  &DocumentFileContents::strEngineer};

// What a header column is to the reader.
enum class Role { kCarried, kPlate, kText, kResult };
struct ColumnRole {
  Role role = Role::kCarried;
  std::size_t nIndex = 0;  // into kPlateColumns, kTextColumns or kResultColumns
};

ColumnRole RoleOf(std::string_view strName) {
  const auto Find = [&](const auto& names) -> std::optional<std::size_t> {
    const auto it = std::find(names.begin(), names.end(), strName);
    if (it == names.end()) return std::nullopt;
    return static_cast<std::size_t>(it - names.begin());
  };
  if (const auto i = Find(kPlateColumns)) return {Role::kPlate, *i};
  if (const auto i = Find(kTextColumns)) return {Role::kText, *i};
  if (const auto i = Find(kResultColumns)) return {Role::kResult, *i};
  return {};
}

// The blanks ParseFloatText allows around a number.
bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

std::string_view Trimmed(std::string_view str) {
  while (!str.empty() && IsBlank(str.front())) str.remove_prefix(1);
  while (!str.empty() && IsBlank(str.back())) str.remove_suffix(1);
  return str;
}

std::string LowerAscii(std::string_view str) {
  std::string strLower(str);
  for (char& ch : strLower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return strLower;
}

// A spreadsheet cell can be long; a message shows its first 40 characters.
std::string Shortened(std::string_view str) {
  constexpr std::size_t kMaxShown = 40;
  std::size_t nBytes = 0;
  for (std::size_t nCount = 0; nBytes < str.size() && nCount < kMaxShown; ++nCount) {
    ++nBytes;
    while (nBytes < str.size() && (static_cast<unsigned char>(str[nBytes]) & 0xC0) == 0x80) ++nBytes;
  }
  if (nBytes == str.size()) return std::string(str);
  return std::string(str.substr(0, nBytes)) + "...";
}

std::string Quoted(std::string_view str) { return platform::QuotedValue(str); }

// How a message names a column: by its header name where that can be shown
// on one line, else by its number.
std::string ColumnName(const CsvTable& table, std::size_t nColumn, bool bHeaderKnown) {
  if (bHeaderKnown && nColumn < table.ColumnCount() && table.RecordCount() > 0) {
    const std::string_view strName = Trimmed(table.Field(0, nColumn));
    const bool bPrintable = std::none_of(strName.begin(), strName.end(),
                                         [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F; });
    if (!strName.empty() && bPrintable) return Shortened(strName);
  }
  return std::to_string(nColumn + 1);
}

std::string Where(std::string_view strFileName, std::size_t nLine) {
  return std::string(strFileName) + " line " + std::to_string(nLine);
}

std::string Where(std::string_view strFileName, std::size_t nLine, const std::string& strColumn) {
  return Where(strFileName, nLine) + ", column " + strColumn;
}

template <typename T>
void AppendNumber(std::string& strOut, T value) {
  // to_chars writes "-nan" for a NaN with its sign bit set; the sign of a NaN
  // means nothing.
  if (std::isnan(value)) {
    strOut += "nan";
    return;
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  strOut.append(buffer, result.ptr);
}

}  // namespace

DocumentFileContents PanelSchedule::PanelContents(std::size_t nPanel) const {
  DocumentFileContents contents = m_base;
  const Plate& plate = m_plates[nPanel];
  contents.fSideA = plate.fSideA;
  contents.fSideB = plate.fSideB;
  contents.fThickness = plate.fThickness;
  contents.fCorrection = plate.fCorrection;
  contents.fPoisson = plate.fPoisson;
  for (std::size_t i = 0; i < kTextColumns.size(); ++i) {
    if (m_textColumns[i] == kAbsent) continue;
    const std::string_view strText = m_table.Field(nPanel + 1, m_textColumns[i]);
    if (!Trimmed(strText).empty()) contents.*kTextMembers[i] = strText;
  }
  return contents;
}

BraceSizing PanelSchedule::PanelSizing(std::size_t nPanel) const {
  const Plate& plate = m_plates[nPanel];
  return ComputeBraceSizing(plate.fSideA, plate.fSideB, plate.fThickness, plate.fCorrection, plate.fPoisson);
}

std::string PanelSchedule::ReadColumnsAndRows(std::string_view strFileName) {
  const CsvTable& table = m_table;

  // The header: which column is which, each known name once.
  std::vector<ColumnRole> roles(table.ColumnCount());
  std::array<std::size_t, kPlateColumns.size()> plateColumns;
  plateColumns.fill(kAbsent);
  m_textColumns.fill(kAbsent);
  for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
    roles[c] = RoleOf(Trimmed(table.Field(0, c)));
    const ColumnRole& role = roles[c];
    // Only on a problem: finding a field's line walks the fields before it.
    const auto HeaderWhere = [&] { return Where(strFileName, table.FieldLine(0, c), ColumnName(table, c, true)); };
    std::size_t* pSeen = nullptr;
    if (role.role == Role::kPlate) pSeen = &plateColumns[role.nIndex];
    if (role.role == Role::kText) pSeen = &m_textColumns[role.nIndex];
    if (role.role == Role::kResult)
      return HeaderWhere() + ": the results add a column of this name; rename or remove this one";
    if (pSeen == nullptr) continue;
    if (*pSeen != kAbsent)
      return HeaderWhere() + ": the column appears twice (columns " + std::to_string(*pSeen + 1) + " and " +
             std::to_string(c + 1) + ")";
    *pSeen = c;
  }
  for (std::size_t i = 0; i < kPlateColumns.size(); ++i) {
    if (plateColumns[i] != kAbsent) continue;
    std::string strMessage =
        Where(strFileName, table.FieldLine(0, 0), std::string(kPlateColumns[i])) + ": the required column is missing";
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
      const std::string_view strName = Trimmed(table.Field(0, c));
      if (LowerAscii(strName) == kPlateColumns[i]) {
        strMessage += " (there is " + Quoted(strName) + "; names are matched exactly)";
        break;
      }
    }
    return strMessage;
  }

  // The rows: every plate value must read, in the order the row gives them.
  m_plates.resize(table.RecordCount() - 1);
  for (std::size_t r = 1; r < table.RecordCount(); ++r) {
    float values[kPlateColumns.size()] = {};
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
      if (roles[c].role != Role::kPlate) continue;
      const std::string_view strValue = table.Field(r, c);
      const std::optional<float> fValue = platform::ParseFloatText(strValue);
      if (!fValue) {
        const std::string strWhere = Where(strFileName, table.FieldLine(r, c), ColumnName(table, c, true));
        if (Trimmed(strValue).empty()) return strWhere + ": the value is empty";
        if (platform::IsBeyondFloatRange(strValue))
          return strWhere + ": " + Quoted(Trimmed(strValue)) + " " + std::string(platform::kTooLargeMessage);
        return strWhere + ": " + Quoted(Trimmed(strValue)) + " is not a number";
      }
      values[roles[c].nIndex] = *fValue;
    }
    m_plates[r - 1] = {values[0], values[1], values[2], values[3], values[4]};
  }
  return {};
}

std::string ReadPanelSchedule(std::string_view bytes, std::string_view strFileName, const CKorvaneDoc& base,
                              PanelSchedule& schedule) {
  PanelSchedule read;
  const std::optional<CsvError> csvError = ReadCsv(bytes, read.m_table);
  const CsvTable& table = read.m_table;

  // The table holds the rows above a malformed one; their problems come first.
  std::string strProblem;
  if (table.RecordCount() > 0) strProblem = read.ReadColumnsAndRows(strFileName);
  if (strProblem.empty() && csvError)
    strProblem = Where(strFileName, csvError->nLine, ColumnName(table, csvError->nField, !csvError->bInHeader)) + ": " +
                 csvError->strProblem;
  if (strProblem.empty() && table.RecordCount() == 0)
    strProblem = Where(strFileName, 1) + ": the file is empty; its first row must name the columns";
  if (strProblem.empty() && table.RecordCount() == 1)
    strProblem = Where(strFileName, table.EndLine(0) + 1) + ": there are no panels below the header";
  if (!strProblem.empty()) return strProblem;

  read.m_base = ContentsOf(base);
  schedule = std::move(read);
  return {};
}

std::string LoadPanelSchedule(const std::filesystem::path& path, const CKorvaneDoc& base, PanelSchedule& schedule) {
  std::string strBytes;
  if (std::string strReason = platform::ReadWholeFile(path, kMaxScheduleBytes, strBytes); !strReason.empty())
    return "Could not read \"" + path.string() + "\": " + strReason + ".";
  return ReadPanelSchedule(strBytes, path.string(), base, schedule);
}

std::string WriteResultsCsv(const PanelSchedule& schedule) {
  const CsvTable& table = schedule.Table();
  const std::string_view strLineBreak = table.m_bCrlf ? "\r\n" : "\n";

  std::string strOut;
  // Room for the carried fields with their commas and a few quotes, and
  // five numbers a row.
  strOut.reserve(table.TextBytes() + table.RecordCount() * (2 * table.ColumnCount() + 128));
  if (table.m_bByteOrderMark) strOut += "\xEF\xBB\xBF";

  for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
    AppendCsvField(strOut, table.Field(0, c));
    strOut += ',';
  }
  for (std::size_t i = 0; i < kResultColumns.size(); ++i) {
    if (i > 0) strOut += ',';
    strOut += kResultColumns[i];
  }
  strOut += strLineBreak;

  for (std::size_t nPanel = 0; nPanel < schedule.PanelCount(); ++nPanel) {
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
      AppendCsvField(strOut, table.Field(nPanel + 1, c));
      strOut += ',';
    }
    const BraceSizing sizing = schedule.PanelSizing(nPanel);
    AppendNumber(strOut, sizing.fArea);
    strOut += ',';
    AppendNumber(strOut, sizing.dSingleDiameter);
    strOut += ',';
    AppendNumber(strOut, sizing.dSingleWall);
    strOut += ',';
    AppendNumber(strOut, sizing.dPairDiameter);
    strOut += ',';
    AppendNumber(strOut, sizing.dPairWall);
    strOut += strLineBreak;
  }
  return strOut;
}

std::string SaveResultsCsv(const PanelSchedule& schedule, const std::filesystem::path& path) {
  if (std::string strReason = platform::WriteFileAtomically(path, WriteResultsCsv(schedule)); !strReason.empty())
    return "Could not write \"" + path.string() + "\": " + strReason + ".";
  return {};
}

std::string ResultNumberText(double dValue) {
  std::string str;
  AppendNumber(str, dValue);
  return str;
}

std::string ResultNumberText(float fValue) {
  std::string str;
  AppendNumber(str, fValue);
  return str;
}
