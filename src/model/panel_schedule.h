#pragma once
/// A schedule of plate panels read from CSV, one calculation per row, and the
/// results table written next to the engineer's own columns.
///
/// The header names the columns in any order. side_a, side_b, thickness,
/// correction and poisson are required; client, project, task, project_no and
/// engineer may be given and, where a row leaves them empty, fall back to a
/// base document's texts. Every other column is carried through unchanged,
/// except one named like a result column, which is refused: the results
/// would hold that name twice.
/// Names match exactly after the blanks around them are dropped, so a
/// spreadsheet's "side_a " is side_a.

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/brace_sizing.h"
#include "model/csv.h"
#include "model/document_file.h"

class CKorvaneDoc;

/// Larger schedules are refused before they are read: this is about a million
/// panels, far beyond a building's, and keeps a run's memory bounded.
inline constexpr std::size_t kMaxScheduleBytes = std::size_t{64} * 1024 * 1024;

/// The columns the results add after the input's, in order.
inline constexpr std::array<std::string_view, 5> kResultColumns{"area", "single_diameter", "single_wall",
                                                                "pair_diameter", "pair_wall"};

class PanelSchedule {
 public:
  std::size_t PanelCount() const { return m_plates.size(); }

  /// What a sheet of panel i shows: its five plate parameters, and each
  /// project text from its row, or the base document's where the row has no
  /// such column or leaves it blank.
  DocumentFileContents PanelContents(std::size_t nPanel) const;

  /// The calculation for panel i, as the sheet's results block makes it.
  BraceSizing PanelSizing(std::size_t nPanel) const;

  /// The physical line on which panel i's row starts.
  std::size_t PanelLine(std::size_t nPanel) const { return m_table.FieldLine(nPanel + 1, 0); }

  /// The input as read: the header is record 0, panel i is record i + 1.
  const CsvTable& Table() const { return m_table; }

 private:
  friend std::string ReadPanelSchedule(std::string_view, std::string_view, const CKorvaneDoc&, PanelSchedule&);

  // The first problem of the header and of the rows in the table, if any.
  std::string ReadColumnsAndRows(std::string_view strFileName);

  struct Plate {
    float fSideA, fSideB, fThickness, fCorrection, fPoisson;
  };
  CsvTable m_table;
  std::vector<Plate> m_plates;
  std::array<std::size_t, 5> m_textColumns{};  // client ... engineer; npos where absent
  DocumentFileContents m_base;
};

/// Reads a schedule's bytes. strFileName is the file as the user named it,
/// for the message. Returns an empty string, or the first problem as
/// "PANELS.csv line 7, column thickness: '3/8' is not a number"; the schedule
/// is then left as it was.
std::string ReadPanelSchedule(std::string_view bytes, std::string_view strFileName, const CKorvaneDoc& base,
                              PanelSchedule& schedule);

/// Reads a schedule file of at most kMaxScheduleBytes.
std::string LoadPanelSchedule(const std::filesystem::path& path, const CKorvaneDoc& base, PanelSchedule& schedule);

/// The results table: every input column as read, then kResultColumns, one
/// row per panel; the input's byte-order mark and line breaks.
std::string WriteResultsCsv(const PanelSchedule& schedule);

/// Writes the results table whole or not at all.
std::string SaveResultsCsv(const PanelSchedule& schedule, const std::filesystem::path& path);

/// A number as the results table writes it: the shortest text that reads back
/// to the same value, and nan, inf or -inf.
std::string ResultNumberText(double dValue);
std::string ResultNumberText(float fValue);
