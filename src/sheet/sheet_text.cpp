/*
 * Gathers the sheet's texts and their page rectangles without drawing anything. DescribeSheet
 * reads the document and the clock once; SheetPlainText works from the resulting struct alone, so
 * its date is the one described. Where a title block cell ends at a rule, its literals repeat the
 * coordinates in DrawPageBorderAndRules, so moving a rule means editing both.
 */
#include "sheet/sheet_text.h"

#include "model/korvane_doc.h"
#include "sheet/input_blocks.h"
#include "sheet/plate_sketch.h"
#include "sheet/sheet_objects.h"
#include "sheet/text_width.h"
#include "sheet/title_block.h"
#include "graphics/surface.h"
#include "text/blanks.h"

using platform::RECT;

namespace {

// A text as the sheet shows it, on one line: a line break or tab from a
// file is a blank there (and would split a line or a column of the plain
// text). The blanks around it show nothing and are left off.
std::string Shown(const std::string& str) {
  const std::string strShown = platform::ShownText(str);
  // TrimBlanks returns a view into strShown, so the text is copied out before that local goes
  // away.
  return std::string(platform::TrimBlanks(strShown));
}

SheetCell Cell(std::string strWhat, std::string strCaption, std::initializer_list<std::string> lines, RECT rcPage) {
  SheetCell cell{std::move(strWhat), std::move(strCaption), {}, rcPage};
  // A line that is blank after trimming is dropped, so a cell can end up with no lines but keeps
  // its place in the title block.
  for (const std::string& strLine : lines)
    if (std::string strText = Shown(strLine); !strText.empty()) cell.lines.push_back(std::move(strText));
  return cell;
}

}  // namespace

std::string SheetCell::Text() const {
  std::string strText = strCaption;
  // The space is added only after earlier text, so a cell without a caption does not begin with
  // one; "Date:" and "05Mar2001" give "Date: 05Mar2001".
  for (const std::string& strLine : lines) strText += (strText.empty() ? "" : " ") + strLine;
  return strText;
}

std::string WithDiameterSign(std::string strLine) {
  constexpr std::string_view kSign = "\u03C6";
  // One blank gives way to one character, so the digits after it keep their columns, though the
  // sign's two UTF-8 bytes make the string a byte longer.
  if (strLine.size() > kDiameterSignColumn && strLine[kDiameterSignColumn] == ' ')
    return strLine.replace(kDiameterSignColumn, 1, kSign);
  // The min keeps the position inside a line shorter than the column, where insert would throw;
  // the sign then goes at the end.
  return strLine.insert(std::min(kDiameterSignColumn, strLine.size()), std::string(kSign) + " ");
}

SheetTexts DescribeSheet(const CKorvaneDoc& doc) {
  SheetTexts texts;
  // The cells between the title block's rules; client and project share
  // one, the client's large line above the project's.
  texts.titleBlock = {
      Cell("Company", "", {doc.m_strCompany, doc.m_strCompany2}, RECT{750, -500, 2600, -1500}),
      Cell("Client", "", {doc.m_strClient}, RECT{2600, -500, 5900, -900}),
      Cell("Project", "", {doc.m_strProject}, RECT{2600, -900, 5900, -1150}),
      Cell("Task", "", {doc.m_strTask}, RECT{2600, -1150, 5900, -1500}),
      Cell("Date", "Date:", {SheetDateText()}, RECT{5900, -500, 7500, -825}),
      Cell("Engineer", "Engineer:", {doc.m_strEngineer}, RECT{5900, -825, 7500, -1150}),
      Cell("Project number", "Project:", {doc.m_strProjectNo}, RECT{5900, -1150, 7500, -1500}),
  };
  const auto labels = InputRowLabels(doc);
  // The loop below counts the labels only, so there must be at least as many values.
  const auto values = InputRowValues(doc);
  const RECT rcInputs = InputRowsRect();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // Page y grows upwards, so each row starts 200 lower: the third (i = 2) runs from top - 400 to
    // top - 600.
    const int nTop = rcInputs.top - static_cast<int>(200 * i);
    texts.inputs.push_back({labels[i], values[i], RECT{rcInputs.left, nTop, rcInputs.right, nTop - 200}});
  }
  const auto lines = ResultLines(doc);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int nTop = ResultLineTop(i);
    const int nRight = kResultLineLeft + ArialTextWidth(kBodyCellHeight, lines[i]);
    texts.results.push_back({WithDiameterSign(lines[i]), RECT{kResultLineLeft, nTop, nRight, nTop - kBodyCellHeight}});
  }
  texts.sketch = SketchLabelTexts(doc);
  if (const SketchLayout layout = SketchLayoutOf(doc); layout.shapes)
    texts.rcSketch = layout.shapes->rcPlate;
  return texts;
}

std::string SheetPlainText(const SheetTexts& texts) {
  std::string strText;
  for (const SheetCell& cell : texts.titleBlock) {
    // A cell without text adds no row, not even its caption.
    if (cell.lines.empty()) continue;
    // The caption is repeated for each line, giving "Date:", a tab and the date; the company's
    // lines have no caption and so no tab.
    for (const std::string& strLine : cell.lines) strText += (cell.strCaption.empty() ? "" : cell.strCaption + "\t") + strLine + "\n";
  }
  strText += "\nInput:\n";
  for (const SheetRow& row : texts.inputs) strText += row.strLabel + "\t" + row.strValue + "\n";
  strText += "\nResults:\n";
  for (const SheetLine& line : texts.results) strText += line.strText + "\n";
  return strText;
}
