#pragma once
/// A schedule of plate panels read from CSV, one calculation per row, and the
/// results table written next to the engineer's own columns.
///
/// The header names the columns in any order. side_a, side_b, thickness,
/// correction and poisson are required (a metric schedule names side_a_m,
/// side_b_m and thickness_mm instead, never the two mixed); client, project, task, project_no and
/// engineer may be given and, where a row leaves them empty, fall back to a
/// base document's texts. Every other column is carried through unchanged,
/// except one named like a result column, which is refused: the results
/// would hold that name twice.
/// Names match exactly after the blanks around them are dropped, so a
/// spreadsheet's "side_a " is side_a.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/brace_sizing.h"
#include "model/csv.h"
#include "model/document_file.h"
#include "model/unit_system.h"

class CKorvaneDoc;

/// Larger schedules are refused: this is about a million panels, far beyond a
/// building's. Memory no longer grows with a schedule, but its time does, and
/// a schedule from a pipe is kept in a temporary file while it is worked on.
inline constexpr std::size_t kMaxScheduleBytes = std::size_t{64} * 1024 * 1024;

/// The columns the results add after the input's, in order.
inline constexpr std::array<std::string_view, 5> kResultColumns{"area", "single_diameter", "single_wall",
                                                                "pair_diameter", "pair_wall"};

/// The columns a metric schedule's results add after those: the area in mm²
/// and the tubes in mm.
inline constexpr std::array<std::string_view, 5> kMetricResultColumns{
    "area_mm2", "single_diameter_mm", "single_wall_mm", "pair_diameter_mm", "pair_wall_mm"};

/// A schedule read a row at a time, each row checked as it is read, so that
/// one of any length costs the memory of one row. Reading the source again
/// with a new PanelRows gives the same rows.
class PanelRows {
 public:
  /// strFileName is the file as the user named it, for the messages.
  PanelRows(platform::ByteSource& source, std::string_view strFileName, const DocumentFileContents& base);

  /// Reads the next panel. Returns false at the end of the schedule, or on
  /// its first problem, which Problem() then gives as "PANELS.csv line 7,
  /// column thickness: '3/8' is not a number". A source that fails ends the
  /// schedule early: ask the source first.
  bool Next();
  const std::string& Problem() const { return m_strProblem; }

  /// The panel read last: its fields as read, its plate (in Units()) and
  /// its sizing.
  const CsvRecord& Row() const { return m_row; }
  const Plate& GetPlate() const { return m_plate; }
  BraceSizing Sizing() const { return SizingOf(UsPlateOf(m_plate, m_units)); }
  /// What the header's names say the lengths are in, known once it is read.
  UnitSystem Units() const { return m_units; }
  /// Makes doc the panel's sheet: its plate, and each project text from its
  /// row, or the base document's where the row has no such column or leaves
  /// it blank.
  void ApplyTo(CKorvaneDoc& doc) const;
  /// Panels read so far.
  std::size_t PanelCount() const { return m_nPanels; }

  const CsvRecord& Header() const { return m_header; }
  /// Which column holds client ... engineer; npos where absent.
  const std::array<std::size_t, 5>& TextColumns() const { return m_textColumns; }
  /// The first column carried through unchanged (usually the panel's mark),
  /// known once the header is read; npos when every column is an input.
  std::size_t FirstCarriedColumn() const;
  const CsvReader& Reader() const { return m_reader; }

 private:
  std::string ReadColumns();
  std::string ReadPlate();
  std::string ProblemAtTheEnd() const;
  std::string ColumnName(std::size_t nColumn, bool bHeaderKnown) const;

  CsvReader m_reader;
  std::string m_strFileName;
  DocumentFileContents m_base;
  CsvRecord m_header;
  CsvRecord m_row;
  bool m_bHaveHeader = false;
  std::vector<std::size_t> m_plateSlots;  // for each column, its value's place in kPlateColumns; npos for others
  std::array<std::size_t, 5> m_textColumns{};
  Plate m_plate;
  UnitSystem m_units = UnitSystem::kUs;
  std::size_t m_nPanels = 0;
  std::string m_strProblem;
};

/// The results table's first line: every input column's name as read, then
/// kResultColumns; with the input's byte-order mark and line break.
void AppendResultsHeader(std::string& strOut, const PanelRows& rows);

/// How the summary and the outline name the panel read last: by its first
/// carried-through column (its mark), else by the row it stands on in the
/// schedule ("Row 7").
std::string PanelName(const PanelRows& rows);

/// What a pass over the whole schedule says of the rows of empty cells it
/// passed over ("PANELS.csv line 9: skipped 3 rows whose cells are all
/// empty, the first here"), or empty when there were none.
std::string SkippedRowsNote(const PanelRows& rows, std::string_view strFileName);

/// The results' line of the panel read last.
void AppendResultsRow(std::string& strOut, const PanelRows& rows);
/// The same, with the panel's sizing made already.
void AppendResultsRow(std::string& strOut, const PanelRows& rows, const BraceSizing& sizing);
/// What the results table gains from the panel read last: its line, after
/// the header when it is the first panel. Every writer of the table goes
/// through this.
void AppendResults(std::string& strOut, const PanelRows& rows);
void AppendResults(std::string& strOut, const PanelRows& rows, const BraceSizing& sizing);

/// A number as the results table writes it: the shortest text that reads back
/// to the same value, and nan, inf or -inf.
void AppendResultNumber(std::string& strOut, double dValue);
void AppendResultNumber(std::string& strOut, float fValue);
