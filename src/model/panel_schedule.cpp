/*
 * Turns a CSV schedule into checked panels and writes the results table from them. The first call
 * of Next reads the header and settles the units and each column's role; a successful call leaves
 * one row and its plate in the members, so ApplyTo and the append functions speak of the latest
 * panel. The first problem is kept and stops further reading. The append functions repeat the
 * row's own fields and add the sizing after them, taking the line break and byte-order mark from
 * the reader.
 */
#include "model/panel_schedule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "framework/data_exchange.h"
#include "model/korvane_doc.h"
#include "text/blanks.h"
#include "text/utf8.h"

using platform::TrimBlanks;

namespace {

// Equal to std::string::npos, the value callers are told to expect for an absent column.
constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

// The index into this list is shared with kMetricPlateColumns and kPlateValues, and ReadPlate
// compares it with PlateValue, so a new order must be made in all of them.
constexpr std::array<std::string_view, 5> kPlateColumns{"side_a", "side_b", "thickness", "correction", "poisson"};
// A metric schedule names its lengths with their units.
constexpr std::array<std::string_view, 5> kMetricPlateColumns{"side_a_m", "side_b_m", "thickness_mm", "correction",
                                                              "poisson"};
// The first three columns are lengths. Correction and poisson have no unit, so they have no say in
// which units a schedule is in.
constexpr std::size_t kLengthColumns = 3;
constexpr std::array kPlateValues{&Plate::fSideA, &Plate::fSideB, &Plate::fThickness, &Plate::fCorrection,
                                  &Plate::fPoisson};
// The index is shared with kBaseTexts, kDocumentTexts and m_textColumns.
constexpr std::array<std::string_view, 5> kTextColumns{"client", "project", "task", "project_no", "engineer"};
// Where each of kTextColumns comes from, and where it goes.
constexpr std::array kBaseTexts{&DocumentFileContents::strClient, &DocumentFileContents::strProject,
                                &DocumentFileContents::strTask, &DocumentFileContents::strProjectNo,
                                &DocumentFileContents::strEngineer};
constexpr std::array kDocumentTexts{&CKorvaneDoc::m_strClient, &CKorvaneDoc::m_strProject, &CKorvaneDoc::m_strTask,
                                    &CKorvaneDoc::m_strProjectNo, &CKorvaneDoc::m_strEngineer};

// What a header column is to the reader.
enum class Role { kCarried, kPlate, kText, kResult };
// The default stands for a column that is merely carried through; nIndex means something only for
// the other roles.
struct ColumnRole {
  Role role = Role::kCarried;
  std::size_t nIndex = 0;  // into kPlateColumns, kTextColumns or kResultColumns
  std::optional<UnitSystem> units;  // of a length column
};

ColumnRole RoleOf(std::string_view strName, bool bMetricResults) {
  const auto Find = [&](const auto& names) -> std::optional<std::size_t> {
    const auto it = std::find(names.begin(), names.end(), strName);
    if (it == names.end()) return std::nullopt;
    return static_cast<std::size_t>(it - names.begin());
  };
  // Correction and poisson stand in both plate lists. They are found here first and get no unit,
  // so the metric list below is reached only by its three length names.
  if (const auto i = Find(kPlateColumns))
    return {Role::kPlate, *i, *i < kLengthColumns ? std::optional(UnitSystem::kUs) : std::nullopt};
  if (const auto i = Find(kMetricPlateColumns)) return {Role::kPlate, *i, UnitSystem::kMetric};
  if (const auto i = Find(kTextColumns)) return {Role::kText, *i, std::nullopt};
  if (const auto i = Find(kResultColumns)) return {Role::kResult, *i, std::nullopt};
  // Without this flag a name such as area_mm2 counts as a carried column, which is right for a US
  // schedule, whose results do not add it.
  if (bMetricResults)
    if (const auto i = Find(kMetricResultColumns)) return {Role::kResult, *i, std::nullopt};
  return {};
}

std::string LowerAscii(std::string_view str) {
  std::string strLower(str);
  // Changes only the ASCII capitals, so the bytes of other UTF-8 characters stay whole and the
  // locale plays no part.
  for (char& ch : strLower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return strLower;
}

// A spreadsheet cell can be long; a message shows its first 40 characters.
std::string Shortened(std::string_view str) {
  constexpr std::size_t kMaxShown = 40;
  std::size_t nBytes = 0;
  // Each round steps over a whole character, so the cut falls between two of them. A text of
  // exactly 40 characters reaches its end here and gets no dots.
  for (std::size_t nCount = 0; nBytes < str.size() && nCount < kMaxShown; ++nCount)
    nBytes += platform::CharacterBytes(str.substr(nBytes));
  if (nBytes == str.size()) return std::string(str);
  return std::string(str.substr(0, nBytes)) + "...";
}

std::string Quoted(std::string_view str) { return platform::QuotedValue(str); }

std::string Where(std::string_view strFileName, std::size_t nLine) {
  return std::string(strFileName) + " line " + std::to_string(nLine);
}

std::string Where(std::string_view strFileName, std::size_t nLine, const std::string& strColumn) {
  return Where(strFileName, nLine) + ", column " + strColumn;
}

// With no format or precision given, to_chars writes the shortest text that reads back to the same
// T, whatever the locale.
template <typename T>
void AppendNumber(std::string& strOut, T value) {
  // to_chars writes "-nan" for a NaN with its sign bit set; the sign of a NaN
  // means nothing.
  if (std::isnan(value)) {
    strOut += "nan";
    return;
  }
  // The longest such text of a double has 24 characters, as in -2.2250738585072014e-308, so the
  // conversion cannot run out of room.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  strOut.append(buffer, result.ptr);
}

// The last field gets a comma too, because the result columns follow it on the same line.
template <typename FieldOf>
void AppendFields(std::string& strOut, std::size_t nColumns, FieldOf field) {
  for (std::size_t c = 0; c < nColumns; ++c) {
    AppendCsvField(strOut, field(c));
    strOut += ',';
  }
}

// The names must stay in the order in which AppendSizing writes its numbers.
void AppendHeaderEnd(std::string& strOut, UnitSystem units, std::string_view strLineBreak) {
  for (std::size_t i = 0; i < kResultColumns.size(); ++i) {
    if (i > 0) strOut += ',';
    strOut += kResultColumns[i];
  }
  if (units == UnitSystem::kMetric)
    for (const std::string_view strColumn : kMetricResultColumns) {
      strOut += ',';
      strOut += strColumn;
    }
  strOut += strLineBreak;
}

// Writes the five results in inches, then for a metric schedule the same five converted. A single
// diameter of 34 appears as 34 and, five columns later, as 863.6.
void AppendSizing(std::string& strOut, const BraceSizing& sizing, UnitSystem units, std::string_view strLineBreak) {
  AppendResultNumber(strOut, sizing.fArea);
  strOut += ',';
  AppendResultNumber(strOut, sizing.dSingleDiameter);
  strOut += ',';
  AppendResultNumber(strOut, sizing.dSingleWall);
  strOut += ',';
  AppendResultNumber(strOut, sizing.dPairDiameter);
  strOut += ',';
  AppendResultNumber(strOut, sizing.dPairWall);
  if (units == UnitSystem::kMetric) {
    const UnitSystem mm = UnitSystem::kMetric;
    for (const double dValue : {ResultArea(sizing.fArea, mm), ResultLength(sizing.dSingleDiameter, mm),
                                ResultLength(sizing.dSingleWall, mm), ResultLength(sizing.dPairDiameter, mm),
                                ResultLength(sizing.dPairWall, mm)}) {
      strOut += ',';
      AppendResultNumber(strOut, dValue);
    }
  }
  strOut += strLineBreak;
}

}  // namespace

PanelRows::PanelRows(platform::ByteSource& source, std::string_view strFileName, const DocumentFileContents& base)
    : m_reader(source), m_strFileName(strFileName), m_base(base) {
  // Zero is a real column, so the zeros the array starts with would make ReadColumns take the
  // first text column for a repeat.
  m_textColumns.fill(kAbsent);
}

void PanelRows::ApplyTo(CKorvaneDoc& doc) const {
  doc.m_units = m_units;
  // The remembered switch belongs to the plate doc held before. If the new plate happened to match
  // its bits, SwitchUnits would bring back another panel's values.
  doc.m_lastSwitch.reset();
  doc.SetPlate(m_plate);
  for (std::size_t i = 0; i < kTextColumns.size(); ++i) {
    // A blank cell is treated like a missing column; any other text is copied with the blanks
    // around it.
    const std::string_view strText = m_textColumns[i] == kAbsent ? std::string_view() : m_row.Field(m_textColumns[i]);
    doc.*kDocumentTexts[i] = TrimBlanks(strText).empty() ? std::string_view(m_base.*kBaseTexts[i]) : strText;
  }
}

// How a message names a column: by its header name where that can be shown
// on one line, else by its number.
std::string PanelRows::ColumnName(std::size_t nColumn, bool bHeaderKnown) const {
  if (bHeaderKnown && m_bHaveHeader && nColumn < m_header.FieldCount()) {
    const std::string_view strName = TrimBlanks(m_header.Field(nColumn));
    // A control character, such as a line break inside a quoted header cell, would break up the
    // message. The column is then given by its number, counted from 1, so index 2 shows as 3.
    const bool bPrintable = std::none_of(strName.begin(), strName.end(),
                                         [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F; });
    if (!strName.empty() && bPrintable) return Shortened(strName);
  }
  return std::to_string(nColumn + 1);
}

bool PanelRows::Next() {
  // A problem is final: later calls end here without reading on.
  if (!m_strProblem.empty()) return false;
  if (!m_bHaveHeader) {
    if (!m_reader.Next(m_header)) {
      m_strProblem = ProblemAtTheEnd();
      return false;
    }
    // Set before ReadColumns runs, because ColumnName uses the header's names only once this flag
    // is true.
    m_bHaveHeader = true;
    m_strProblem = ReadColumns();
    if (!m_strProblem.empty()) return false;
  }
  if (!m_reader.Next(m_row)) {
    // The reader stops in the same way at the end and at a malformed record. An empty text here
    // means the schedule simply ended.
    m_strProblem = ProblemAtTheEnd();
    return false;
  }
  m_strProblem = ReadPlate();
  if (!m_strProblem.empty()) return false;
  // Counted only after the plate has been read, so a refused row is no panel. AppendResults relies
  // on the count being 1 at the first one.
  ++m_nPanels;
  return true;
}

// The header: which column is which, each known name once.
std::size_t PanelRows::FirstCarriedColumn() const {
  // There is one slot for each header column, so before the header is read the loop does not run.
  // Text columns have no plate slot either and must be looked up separately.
  for (std::size_t c = 0; c < m_plateSlots.size(); ++c) {
    const bool bText = std::find(m_textColumns.begin(), m_textColumns.end(), c) != m_textColumns.end();
    if (m_plateSlots[c] == kAbsent && !bText) return c;
  }
  return std::string::npos;
}

// Goes over the header for the units, then for roles and repeats, and last for missing names.
// Returns the first problem's message, or an empty text.
std::string PanelRows::ReadColumns() {
  const CsvRecord& header = m_header;
  std::array<std::size_t, kPlateColumns.size()> plateColumns;
  plateColumns.fill(kAbsent);
  m_plateSlots.assign(header.FieldCount(), kAbsent);
  // The units first: a metric schedule refuses a column named like one of
  // its metric results, which a US one carries through.
  std::optional<std::size_t> usColumn, metricColumn;
  for (std::size_t c = 0; c < header.FieldCount(); ++c) {
    const ColumnRole role = RoleOf(TrimBlanks(header.Field(c)), false);
    if (role.units == UnitSystem::kUs && !usColumn) usColumn = c;
    if (role.units == UnitSystem::kMetric && !metricColumn) metricColumn = c;
  }
  if (usColumn && metricColumn) {
    const std::size_t nLater = std::max(*usColumn, *metricColumn);
    return Where(m_strFileName, header.FieldLine(nLater), ColumnName(nLater, true)) +
           ": the schedule mixes units: " + ColumnName(*usColumn, true) + " is in feet or inches, " +
           ColumnName(*metricColumn, true) +
           " in metres or millimetres; name side_a, side_b and thickness, or side_a_m, side_b_m and thickness_mm";
  }
  // A header without any length column counts as US, so side_a is the name reported as missing.
  m_units = metricColumn ? UnitSystem::kMetric : UnitSystem::kUs;
  const auto& requiredColumns = m_units == UnitSystem::kMetric ? kMetricPlateColumns : kPlateColumns;
  for (std::size_t c = 0; c < header.FieldCount(); ++c) {
    const ColumnRole role = RoleOf(TrimBlanks(header.Field(c)), m_units == UnitSystem::kMetric);
    const auto HeaderWhere = [&] { return Where(m_strFileName, header.FieldLine(c), ColumnName(c, true)); };
    // Stays null for a carried column, which is why such names may repeat.
    std::size_t* pSeen = nullptr;
    if (role.role == Role::kPlate) pSeen = &plateColumns[role.nIndex];
    if (role.role == Role::kText) pSeen = &m_textColumns[role.nIndex];
    // Must come before the null test below, which would otherwise let a result name pass as a
    // carried column.
    if (role.role == Role::kResult)
      return HeaderWhere() + ": the results add a column of this name; rename or remove this one";
    if (pSeen == nullptr) continue;
    if (*pSeen != kAbsent)
      return HeaderWhere() + ": the column appears twice (columns " + std::to_string(*pSeen + 1) + " and " +
             std::to_string(c + 1) + ")";
    *pSeen = c;
    // The reverse of plateColumns: it leads from a column to its value, as ReadPlate needs when it
    // walks along a row.
    if (role.role == Role::kPlate) m_plateSlots[c] = role.nIndex;
  }
  for (std::size_t i = 0; i < requiredColumns.size(); ++i) {
    if (plateColumns[i] != kAbsent) continue;
    std::string strMessage =
        Where(m_strFileName, header.FieldLine(0), std::string(requiredColumns[i])) + ": the required column is missing";
    // Only a hint for the message: a column named Side_A does not serve as side_a, but it is
    // pointed out as the likely slip.
    for (std::size_t c = 0; c < header.FieldCount(); ++c) {
      const std::string_view strName = TrimBlanks(header.Field(c));
      if (LowerAscii(strName) == requiredColumns[i]) {
        strMessage += " (there is " + Quoted(strName) + "; names are matched exactly)";
        break;
      }
    }
    return strMessage;
  }
  return {};
}

// A row: every plate value must read, in the order the row gives them.
std::string PanelRows::ReadPlate() {
  // Filled apart from m_plate, so a row that fails leaves the previous panel's plate in place.
  Plate plate;
  for (std::size_t c = 0; c < m_row.FieldCount(); ++c) {
    if (m_plateSlots[c] == kAbsent) continue;
    const std::string_view strValue = m_row.Field(c);
    const std::optional<float> fValue = platform::ParseFloatText(strValue);
    // The cases below differ only in their message: a blank cell, a number beyond the float range,
    // and anything else, such as 3/8.
    if (!fValue) {
      const std::string strWhere = Where(m_strFileName, m_row.FieldLine(c), ColumnName(c, true));
      if (TrimBlanks(strValue).empty()) return strWhere + ": the value is empty";
      if (platform::IsBeyondFloatRange(strValue))
        return strWhere + ": " + Quoted(TrimBlanks(strValue)) + " " + std::string(platform::kTooLargeMessage);
      return strWhere + ": " + Quoted(TrimBlanks(strValue)) + " is not a number";
    }
    // The slot picks the member: if the header starts with thickness, the first cell goes to
    // kPlateValues[2], which is fThickness.
    plate.*kPlateValues[m_plateSlots[c]] = *fValue;
  }
  // Metres or millimetres that are more feet or inches than a float holds.
  if (const std::optional<PlateValue> which = UsOverflow(plate, m_units)) {
    // A side_a_m of 3e38 reads as a float, but it is about 9.8e38 feet, past the float limit of
    // about 3.4e38. The search leads from the value back to its column, so that the message can
    // show the cell as typed.
    for (std::size_t c = 0; c < m_row.FieldCount(); ++c) {
      if (m_plateSlots[c] != static_cast<std::size_t>(*which)) continue;
      return Where(m_strFileName, m_row.FieldLine(c), ColumnName(c, true)) + ": " +
             Quoted(TrimBlanks(m_row.Field(c))) + " " + std::string(platform::kTooLargeMessage);
    }
  }
  m_plate = plate;
  return {};
}

// Why the schedule ended: a malformed record, or nothing to read (which is
// no problem below a panel).
std::string PanelRows::ProblemAtTheEnd() const {
  // Checked first, since a malformed record can also be the reason why there is no header or no
  // panel. An error in the header gives its column by number.
  if (const std::optional<CsvError>& error = m_reader.Error())
    return Where(m_strFileName, error->nLine, ColumnName(error->nField, !error->bInHeader)) + ": " +
           error->strProblem;
  if (!m_bHaveHeader) return Where(m_strFileName, 1) + ": the file is empty; its first row must name the columns";
  if (m_nPanels == 0) return Where(m_strFileName, m_header.EndLine() + 1) + ": there are no panels below the header";
  return {};
}

std::string PanelName(const PanelRows& rows) {
  const std::size_t nColumn = rows.FirstCarriedColumn();
  if (nColumn != std::string::npos) {
    const std::string_view strMark = rows.Row().Field(nColumn);
    if (!TrimBlanks(strMark).empty()) return std::string(strMark);
  }
  // This is the line of the row's first field, not the panel count, so the header and skipped rows
  // add to it.
  return "Row " + std::to_string(rows.Row().FieldLine(0));
}

// Spreadsheets save the rows below a table as rows of empty cells.
std::string SkippedRowsNote(const PanelRows& rows, std::string_view strFileName) {
  // Ask after Next has returned false, as rows further down have not been read before then.
  const std::size_t nSkipped = rows.Reader().SkippedRecords();
  if (nSkipped == 0) return {};
  const std::string strWhere = std::string(strFileName) + " line " + std::to_string(rows.Reader().FirstSkippedLine());
  if (nSkipped == 1) return strWhere + ": skipped a row whose cells are all empty";
  return strWhere + ": skipped " + std::to_string(nSkipped) + " rows whose cells are all empty, the first here";
}

void AppendResultsHeader(std::string& strOut, const PanelRows& rows) {
  const std::string_view strLineBreak = rows.Reader().Crlf() ? "\r\n" : "\n";
  // A byte-order mark works only as the very first bytes of the table, so it goes in ahead of the
  // column names.
  if (rows.Reader().ByteOrderMark()) strOut += "\xEF\xBB\xBF";
  AppendFields(strOut, rows.Header().FieldCount(), [&](std::size_t c) { return rows.Header().Field(c); });
  AppendHeaderEnd(strOut, rows.Units(), strLineBreak);
}

void AppendResultsRow(std::string& strOut, const PanelRows& rows) { AppendResultsRow(strOut, rows, rows.Sizing()); }

void AppendResultsRow(std::string& strOut, const PanelRows& rows, const BraceSizing& sizing) {
  AppendFields(strOut, rows.Row().FieldCount(), [&](std::size_t c) { return rows.Row().Field(c); });
  AppendSizing(strOut, sizing, rows.Units(), rows.Reader().Crlf() ? "\r\n" : "\n");
}

void AppendResults(std::string& strOut, const PanelRows& rows) { AppendResults(strOut, rows, rows.Sizing()); }

void AppendResults(std::string& strOut, const PanelRows& rows, const BraceSizing& sizing) {
  // Call this once for each panel, starting with the first and before the next Next. Leaving out
  // the first panel would lose the header, and a second call for it would write the header twice.
  if (rows.PanelCount() == 1) AppendResultsHeader(strOut, rows);
  AppendResultsRow(strOut, rows, sizing);
}

void AppendResultNumber(std::string& strOut, double dValue) { AppendNumber(strOut, dValue); }

// Kept apart from the double version so that a float is not widened: 0.1f gives 0.1 here, but as a
// double it would give 0.10000000149011612.
void AppendResultNumber(std::string& strOut, float fValue) { AppendNumber(strOut, fValue); }
