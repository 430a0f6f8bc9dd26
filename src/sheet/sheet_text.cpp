#include "sheet/sheet_text.h"

#include "model/korvane_doc.h"
#include "sheet/input_blocks.h"
#include "sheet/plate_sketch.h"
#include "sheet/title_block.h"

namespace {

std::string Trimmed(const std::string& str) {
  const std::size_t nFirst = str.find_first_not_of(' ');
  if (nFirst == std::string::npos) return {};
  return str.substr(nFirst, str.find_last_not_of(' ') - nFirst + 1);
}

SheetCell Cell(std::string strWhat, std::string strCaption, std::initializer_list<std::string> lines) {
  SheetCell cell{std::move(strWhat), std::move(strCaption), {}};
  for (const std::string& strLine : lines)
    if (std::string strText = Trimmed(strLine); !strText.empty()) cell.lines.push_back(std::move(strText));
  return cell;
}

}  // namespace

std::string SheetCell::Text() const {
  std::string strText = strCaption;
  for (const std::string& strLine : lines) strText += (strText.empty() ? "" : " ") + strLine;
  return strText;
}

std::string WithDiameterSign(std::string strLine) {
  constexpr std::string_view kSign = "\u03C6";
  if (strLine.size() > kDiameterSignColumn && strLine[kDiameterSignColumn] == ' ')
    return strLine.replace(kDiameterSignColumn, 1, kSign);
  return strLine.insert(std::min(kDiameterSignColumn, strLine.size()), std::string(kSign) + " ");
}

SheetTexts DescribeSheet(const CKorvaneDoc& doc) {
  SheetTexts texts;
  texts.titleBlock = {
      Cell("Company", "", {doc.m_strCompany, doc.m_strCompany2}),
      Cell("Client", "", {doc.m_strClient}),
      Cell("Project", "", {doc.m_strProject}),
      Cell("Task", "", {doc.m_strTask}),
      Cell("Date", "Date:", {SheetDateText()}),
      Cell("Engineer", "Engineer:", {doc.m_strEngineer}),
      Cell("Project number", "Project:", {doc.m_strProjectNo}),
  };
  const auto labels = InputRowLabels(doc);
  const auto values = InputRowValues(doc);
  for (std::size_t i = 0; i < labels.size(); ++i) texts.inputs.push_back({labels[i], values[i]});
  for (const std::string& strLine : ResultLines(doc)) texts.results.push_back(WithDiameterSign(strLine));
  texts.sketch = SketchLabelTexts(doc);
  return texts;
}

std::string SheetPlainText(const SheetTexts& texts) {
  std::string strText;
  for (const SheetCell& cell : texts.titleBlock) {
    if (cell.lines.empty()) continue;
    for (const std::string& strLine : cell.lines) strText += (cell.strCaption.empty() ? "" : cell.strCaption + "\t") + strLine + "\n";
  }
  strText += "\nInput:\n";
  for (const SheetRow& row : texts.inputs) strText += row.strLabel + "\t" + row.strValue + "\n";
  strText += "\nResults:\n";
  for (const std::string& strLine : texts.results) strText += strLine + "\n";
  return strText;
}
