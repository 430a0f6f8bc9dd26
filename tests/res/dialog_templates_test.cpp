/*
 * Checks the dialog templates looked up by number: their frame, their controls and the order the
 * Tab key follows. One parameterized test runs the same layout rules over three dialogs, with the
 * expected size, caption and tab order supplied for each. Separate tests cover what is special to
 * one dialog, such as read-only company fields and the About box's icon. The metric plate dialog
 * is held to its US twin control by control, so what is proved of the US layout carries over to
 * it.
 */
#include "res/dialog_templates.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// True only when all the bits asked for are set, so WS_CHILD | WS_VISIBLE fails on a control that
// has just one of them.
bool Has(std::uint32_t dwStyle, std::uint32_t dwBits) { return (dwStyle & dwBits) == dwBits; }

bool IsTabStop(const DialogControl& control) { return Has(control.dwStyle, WS_TABSTOP); }

// Tab moves through controls in the order the template lists them, so the ids gathered here in
// list order are the tab order.
std::vector<int> TabStops(const DialogTemplate& dialog) {
  std::vector<int> ids;
  for (const DialogControl& control : dialog.controls)
    if (IsTabStop(control)) ids.push_back(control.nId);
  return ids;
}

struct DialogCase {
  int nId;
  std::string strCaption;
  int cx;
  int cy;
  std::vector<int> tabOrder;
};

// GoogleTest finds this through the parameter's namespace, so it has to stay beside DialogCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const DialogCase& c, std::ostream* pStream) { *pStream << c.strCaption; }

class DialogTemplates : public testing::TestWithParam<DialogCase> {};

TEST_P(DialogTemplates, FrameTabOrderAndDefaultButton) {
  const DialogCase& c = GetParam();
  const DialogTemplate* pDialog = LoadDialogTemplate(c.nId);
  ASSERT_NE(pDialog, nullptr);
  EXPECT_EQ(pDialog->nId, c.nId);
  EXPECT_EQ(pDialog->strCaption, c.strCaption);
  EXPECT_EQ(pDialog->strFaceName, "MS Sans Serif");
  EXPECT_EQ(pDialog->nPointSize, 8);
  EXPECT_EQ(pDialog->cx, c.cx);
  EXPECT_EQ(pDialog->cy, c.cy);
  // Compared whole rather than with Has, so an extra style bit fails as well as a missing one.
  EXPECT_EQ(pDialog->dwStyle, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
  EXPECT_EQ(pDialog->dwExStyle, 0u);
  EXPECT_EQ(TabStops(*pDialog), c.tabOrder);

  int nDefaultButtons = 0;
  std::set<int> ids;
  for (const DialogControl& control : pDialog->controls) {
    SCOPED_TRACE(std::string(control.strText) + " " + std::to_string(control.nId));
    EXPECT_TRUE(Has(control.dwStyle, WS_CHILD | WS_VISIBLE));
    // Inside the client area, where the user can reach it.
    EXPECT_GE(control.x, 0);
    EXPECT_GE(control.y, 0);
    EXPECT_LE(control.x + control.cx, pDialog->cx);
    EXPECT_LE(control.y + control.cy, pDialog->cy);
    // Labels may share IDC_STATIC, so it is left out. Any other id has to be unique within the
    // dialog, or a lookup by id could reach the wrong control.
    if (control.nId != IDC_STATIC) {
      EXPECT_TRUE(ids.insert(control.nId).second) << "duplicate id";
    }
    // Counted here and checked after the loop: a dialog has exactly one default button, and it is
    // OK.
    if (control.kind == DialogControlKind::DefPushButton) {
      ++nDefaultButtons;
      EXPECT_EQ(control.nId, IDOK);
      EXPECT_TRUE(Has(control.dwStyle, BS_DEFPUSHBUTTON));
    }
    if (control.kind == DialogControlKind::Edit) {
      EXPECT_TRUE(Has(control.dwStyle, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL));
    }
    if (control.kind == DialogControlKind::LeftText) {
      EXPECT_TRUE(Has(control.dwStyle, WS_GROUP));
    }
  }
  EXPECT_EQ(nDefaultButtons, 1);
}

// OK and Cancel come before the fields in the tab order. The test names use the dialog's number
// because GoogleTest does not accept the spaces in the captions.
INSTANTIATE_TEST_SUITE_P(
    All, DialogTemplates,
    testing::Values(
        DialogCase{IDD_PLATE_INPUT, "Plate Input", 207, 145,
                   {IDOK, IDCANCEL, IDC_SIDE_A, IDC_SIDE_B, IDC_THICKNESS, IDC_CORRECTION, IDC_POISSON}},
        DialogCase{IDD_PROJECT_INFO, "Project Information", 271, 143,
                   {IDOK, IDCANCEL, IDC_COMPANY, IDC_CLIENT, IDC_PROJECT, IDC_PROJECT_NO, IDC_ENGINEER, IDC_COMPANY2,
                    IDC_TASK}},
        DialogCase{IDD_ABOUTBOX, "About Korvane", 235, 129, {IDOK}}),
    [](const testing::TestParamInfo<DialogCase>& param) { return "IDD_" + std::to_string(param.param.nId); });

TEST(DialogTemplates, UnknownNumberHasNone) {
  for (int nId : {0, 1, 99, 101, 128, 141, 143, -1}) EXPECT_EQ(LoadDialogTemplate(nId), nullptr) << nId;
}

// The company lines keep their defaults, so their fields only show them.
TEST(DialogTemplates, OnlyTheCompanyFieldsAreReadOnly) {
  // The metric plate dialog needs no entry here, as its styles are compared with the US dialog's
  // further down.
  for (int nDialog : {IDD_PLATE_INPUT, IDD_PROJECT_INFO}) {
    for (const DialogControl& control : LoadDialogTemplate(nDialog)->controls) {
      if (control.kind != DialogControlKind::Edit) continue;
      const bool bCompany = control.nId == IDC_COMPANY || control.nId == IDC_COMPANY2;
      // Comparing the two booleans checks both directions: company fields are read-only and the
      // other edit fields are not.
      EXPECT_EQ(Has(control.dwStyle, ES_READONLY), bCompany) << control.nId;
    }
  }
}

TEST(DialogTemplates, AboutBoxShowsTheProgramIconAndVersion) {
  const DialogTemplate& about = *LoadDialogTemplate(IDD_ABOUTBOX);
  // The icon has to be the first control and the version line the second, since both are picked by
  // position.
  const DialogControl& icon = about.controls.front();
  EXPECT_EQ(icon.kind, DialogControlKind::Icon);
  EXPECT_EQ(icon.nImage, IDR_MAINFRAME);
  // A static control's type is a number held in the low style bits, not a flag, so it is masked
  // out and compared whole.
  EXPECT_EQ((icon.dwStyle & SS_TYPEMASK), SS_ICON);
  EXPECT_EQ(icon.x, 11);
  EXPECT_EQ(icon.y, 17);
  const DialogControl& version = about.controls[1];
  EXPECT_EQ(version.strText, "Korvane Version 1.0");
  EXPECT_TRUE(Has(version.dwStyle, SS_NOPREFIX | WS_GROUP));
  // The maker's notice stays within its part of the box.
  for (const DialogControl& control : about.controls) {
    // Left-aligned text that starts above 25 is skipped. The rest has to lie between 39 and 198
    // across and end by 122 down.
    if (control.kind != DialogControlKind::LeftText || control.y < 25) continue;
    EXPECT_GE(control.x, 39) << control.strText;
    EXPECT_LE(control.x + control.cx, 198) << control.strText;
    EXPECT_LE(control.y + control.cy, 122) << control.strText;
  }
}

}  // namespace

namespace {

// A metric document's Plate Input is the same dialog, control for control,
// with its units in metres and millimetres.
TEST(DialogTemplates, MetricPlateInputDiffersOnlyInItsUnits) {
  const DialogTemplate& us = *LoadDialogTemplate(IDD_PLATE_INPUT);
  const DialogTemplate& metric = *LoadDialogTemplate(IDD_PLATE_INPUT_METRIC);
  EXPECT_EQ(metric.strCaption, us.strCaption);
  EXPECT_EQ(metric.cx, us.cx);
  EXPECT_EQ(metric.cy, us.cy);
  EXPECT_EQ(metric.dwStyle, us.dwStyle);
  // Stops the test on a different count, as the loop below indexes both lists together.
  ASSERT_EQ(metric.controls.size(), us.controls.size());
  // Keys match a control's whole text, case included. A text that is not a key, such as a field's
  // label, has to be the same in both dialogs.
  const std::map<std::string_view, std::string_view> units = {{"feet", "m"}, {"Inches", "mm"}};
  for (std::size_t i = 0; i < us.controls.size(); ++i) {
    const DialogControl& u = us.controls[i];
    const DialogControl& m = metric.controls[i];
    SCOPED_TRACE(u.strText);
    const auto unit = units.find(u.strText);
    EXPECT_EQ(m.strText, unit == units.end() ? u.strText : unit->second);
    EXPECT_EQ(m.kind, u.kind);
    EXPECT_EQ(m.nId, u.nId);
    EXPECT_EQ(std::tie(m.x, m.y, m.cx, m.cy, m.dwStyle), std::tie(u.x, u.y, u.cx, u.cy, u.dwStyle));
  }
  // Only the number of field rules is compared, not what they hold.
  EXPECT_EQ(DialogFieldRules(IDD_PLATE_INPUT_METRIC).size(), DialogFieldRules(IDD_PLATE_INPUT).size());
}

}  // namespace
