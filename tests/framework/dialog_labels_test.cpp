#include "framework/dialog_labels.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "res/resource_ids.h"

namespace {

using platform::FieldName;
using platform::LabelsOfFields;

// Each field's name, by control number.
std::map<int, std::string> NamesOf(int nTemplate) {
  const DialogTemplate* pTemplate = LoadDialogTemplate(nTemplate);
  std::map<int, std::string> names;
  if (!pTemplate) return names;
  for (const platform::FieldLabels& labels : LabelsOfFields(*pTemplate))
    names[pTemplate->controls[labels.nField].nId] = FieldName(*pTemplate, labels);
  return names;
}

TEST(DialogLabels, PlateInputFieldsAreNamedByTheLabelBesideThemWithTheirUnit) {
  // The label of side b comes first in the template, yet stands beside side b.
  EXPECT_EQ(NamesOf(IDD_PLATE_INPUT), (std::map<int, std::string>{
                                          {IDC_SIDE_A, "Plate Panel Side 1, a= (feet)"},
                                          {IDC_SIDE_B, "Plate Panel Side 2, b= (feet)"},
                                          {IDC_THICKNESS, "Plate Thickness, tp= (Inches)"},
                                          {IDC_CORRECTION, "Correction Factor: k="},
                                          {IDC_POISSON, "Poisson's Ratio ="},
                                      }));
}

TEST(DialogLabels, ProjectInformationFieldsAreNamedByTheirOwnLabelOnly) {
  // "Your &Company"'s mnemonic leads to the client field, which the company
  // field cannot take; the client is still named by its own label.
  EXPECT_EQ(NamesOf(IDD_PROJECT_INFO), (std::map<int, std::string>{
                                           {IDC_COMPANY, "Your Company"},
                                           {IDC_COMPANY2, "Your Company"},
                                           {IDC_CLIENT, "Your Client:"},
                                           {IDC_PROJECT, "Project:"},
                                           {IDC_PROJECT_NO, "Project No:"},
                                           {IDC_ENGINEER, "Engineer:"},
                                           {IDC_TASK, "Task:"},
                                       }));
}

TEST(DialogLabels, RowsAndSidesDecide) {
  using enum DialogControlKind;
  constexpr DialogControl controls[] = {
      {LeftText, IDC_STATIC, "&Width && depth:", 10, 10, 40, 10, 0},
      {LeftText, IDC_STATIC, "Far label:", 0, 10, 8, 10, 0},
      {Edit, 101, "", 60, 8, 40, 14, 0},
      {LeftText, IDC_STATIC, "mm", 102, 10, 20, 8, 0},
      // Touching the row above but not in it: no label of its own.
      {Edit, 102, "", 60, 22, 40, 14, 0},
      // To the side of the first field, below nothing: nameless.
      {Edit, 103, "", 130, 40, 40, 14, 0},
      {LeftText, IDC_STATIC, "Below:", 10, 60, 40, 10, 0},
  };
  const DialogTemplate dialog{1, "Test", "Arial", 8, 0, 0, 200, 100, 0, 0, controls};
  const auto fields = LabelsOfFields(dialog);
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(FieldName(dialog, fields[0]), "Width & depth: (mm)");
  EXPECT_EQ(FieldName(dialog, fields[1]), "Width & depth:");
  EXPECT_EQ(FieldName(dialog, fields[2]), "");
  EXPECT_FALSE(fields[2].label.has_value());
}

}  // namespace

namespace {

// How a text shows around its mnemonic, as the window's labels and the
// page's forms both show it.
TEST(DialogLabels, ATextSplitsAroundItsMnemonic) {
  struct Case {
    const char* pszText;
    const char* pszBefore;
    const char* pszKey;
    const char* pszAfter;
  };
  const Case cases[] = {
      {"&Client:", "", "C", "lient:"},
      {"Project &No:", "Project ", "N", "o:"},
      {"Plate Panel Side 1, a=", "Plate Panel Side 1, a=", "", ""},
      {"Save && Close", "Save & Close", "", ""},
      {"A&&&B", "A&", "B", ""},
      {"&First &second", "", "F", "irst second"},
      {"Trailing &", "Trailing &", "", ""},
      {"&\xc3\x89tage", "", "\xc3\x89", "tage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszText);
    const platform::MnemonicParts parts = platform::SplitMnemonic(c.pszText);
    EXPECT_EQ(parts.strBefore, c.pszBefore);
    EXPECT_EQ(parts.strKey, c.pszKey);
    EXPECT_EQ(parts.strAfter, c.pszAfter);
    EXPECT_EQ(platform::WithoutMnemonic(c.pszText), std::string(c.pszBefore) + c.pszKey + c.pszAfter);
  }
}

}  // namespace
