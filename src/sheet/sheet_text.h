#pragma once
/// The sheet's texts as it prints them, for whoever reads the sheet without
/// looking at it: a screen reader, and the clipboard's plain text for a mail
/// or a spreadsheet.

#include <optional>
#include <string>
#include <vector>

#include "graphics/gdi.h"

class CKorvaneDoc;

/// One cell of the title block: what it holds, the caption the sheet prints
/// beside it (empty where there is none) and its lines, blanks around them
/// left off.
struct SheetCell {
  std::string strWhat;
  std::string strCaption;
  std::vector<std::string> lines;
  platform::RECT rcPage;  ///< the cell, page units

  /// Caption and lines in one line, as a reader says them.
  std::string Text() const;
};

/// One input row: its label and its value.
struct SheetRow {
  std::string strLabel;
  std::string strValue;
  platform::RECT rcPage;  ///< label and value, page units

  std::string Text() const { return strLabel + " " + strValue; }
};

/// A line of text and where it runs, page units.
struct SheetLine {
  std::string strText;
  platform::RECT rcPage;
};

struct SheetTexts {
  /// Company, client, project, task, date, engineer, project number.
  std::vector<SheetCell> titleBlock;
  std::vector<SheetRow> inputs;
  /// The two result lines with the diameter sign, φ, where the sheet shows it.
  std::vector<SheetLine> results;
  /// The sketch's labels: a, b, the thickness.
  std::vector<std::string> sketch;
  /// The drawn plate, none where the sketch has no shapes.
  std::optional<platform::RECT> rcSketch;
};

/// The texts of the sheet for the document now, dated as the sheet is.
SheetTexts DescribeSheet(const CKorvaneDoc& doc);

/// A result line with the diameter sign put where the sheet draws it: over
/// the first blank of the diameter's field, or before a diameter too wide to
/// leave one, so that no digit is lost.
std::string WithDiameterSign(std::string strLine);

/// The title block, the inputs and the two results as plain text, one line
/// each; a caption or label and its value are split by a tab, so that a
/// spreadsheet puts them in two columns.
std::string SheetPlainText(const SheetTexts& texts);
