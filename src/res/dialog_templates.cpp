/*
 * Holds the program's dialogs as constant tables and finds them by number. Style constants build
 * the control arrays, each template views one of those arrays, and the field rules form separate
 * tables tied to the controls only by shared ids. The metric plate dialog is derived from the US
 * one at compile time, so the two keep one layout. All tables have static storage, so the pointers
 * and spans handed out stay valid for the whole run.
 */
#include "res/dialog_templates.h"

#include <array>
#include <cstddef>

#include "res/version_info.h"

namespace {

// DS_SETFONT tells a Win32 dialog that its template carries a font, here the face name and point
// size given in kTemplates.
constexpr std::uint32_t kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr std::uint32_t kDefButton = kChild | BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr std::uint32_t kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr std::uint32_t kLabel = kChild | SS_LEFT | WS_GROUP;
constexpr std::uint32_t kCheckBox = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr std::uint32_t kEdit = kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// The company lines keep their defaults whatever is typed, so their fields
// only show them.
constexpr std::uint32_t kShownEdit = kEdit | ES_READONLY;

using enum DialogControlKind;

// Labels belong to fields by position, not by table order: "Plate Panel Side 2, b=" at y 21 names
// IDC_SIDE_B at y 22, although IDC_SIDE_A is the next entry.
constexpr DialogControl kPlateInputControls[] = {
    {DefPushButton, IDOK, "OK", 20, 124, 50, 14, kDefButton},
    {PushButton, IDCANCEL, "Cancel", 112, 124, 50, 14, kButton},
    {LeftText, IDC_STATIC, "Plate Panel Side 2, b=", 19, 21, 77, 14, kLabel},
    {Edit, IDC_SIDE_A, "", 109, 7, 47, 14, kEdit},
    {Edit, IDC_SIDE_B, "", 109, 22, 47, 14, kEdit},
    {LeftText, IDC_STATIC, "Plate Thickness, tp=", 19, 39, 77, 14, kLabel},
    {Edit, IDC_THICKNESS, "", 109, 37, 47, 14, kEdit},
    {LeftText, IDC_STATIC, "Inches", 157, 39, 23, 8, kLabel},
    {LeftText, IDC_STATIC, "feet", 157, 13, 23, 8, kLabel},
    {LeftText, IDC_STATIC, "feet", 157, 24, 23, 8, kLabel},
    {LeftText, IDC_STATIC, "Plate Panel Side 1, a=", 19, 7, 77, 14, kLabel},
    {LeftText, IDC_STATIC, "Correction Factor: k=", 20, 68, 77, 11, kLabel},
    {Edit, IDC_CORRECTION, "", 109, 65, 47, 14, kEdit},
    {LeftText, IDC_STATIC, "Poisson's Ratio =", 19, 85, 77, 14, kLabel},
    {Edit, IDC_POISSON, "", 109, 82, 47, 14, kEdit},
    // Last, so that Tab comes to it after the fields and before OK.
    {CheckBox, IDC_METRIC, "&Metric units", 19, 103, 90, 10, kCheckBox},
};

// The same dialog for a document in metres and millimetres: only the units
// beside the fields differ.
constexpr auto kPlateInputMetricControls = [] {
  std::array<DialogControl, std::size(kPlateInputControls)> controls{};
  for (std::size_t i = 0; i < controls.size(); ++i) {
    controls[i] = kPlateInputControls[i];
    // Only a text equal to the whole word is replaced, so a unit label reworded in the US table
    // would keep its US wording here until these comparisons change too.
    if (controls[i].strText == "feet") controls[i].strText = "m";
    if (controls[i].strText == "Inches") controls[i].strText = "mm";
  }
  return controls;
}();

// Each label stands directly before its field, because a Win32 dialog passes a label's mnemonic on
// to the next control that can take the focus. IDC_COMPANY2 has no label and sits under
// IDC_COMPANY.
constexpr DialogControl kProjectInfoControls[] = {
    {DefPushButton, IDOK, "OK", 197, 93, 50, 14, kDefButton},
    {PushButton, IDCANCEL, "Cancel", 198, 112, 50, 14, kButton},
    {LeftText, IDC_STATIC, "Your &Company", 15, 10, 50, 10, kLabel},
    {Edit, IDC_COMPANY, "", 75, 5, 90, 14, kShownEdit},
    {LeftText, IDC_STATIC, "Your &Client:", 15, 39, 50, 10, kLabel},
    {Edit, IDC_CLIENT, "", 75, 37, 90, 14, kEdit},
    {LeftText, IDC_STATIC, "&Project:", 15, 57, 50, 10, kLabel},
    {Edit, IDC_PROJECT, "", 75, 55, 182, 14, kEdit},
    {LeftText, IDC_STATIC, "Project &No:", 15, 96, 50, 10, kLabel},
    {Edit, IDC_PROJECT_NO, "", 75, 93, 90, 14, kEdit},
    {LeftText, IDC_STATIC, "&Engineer:", 15, 114, 50, 10, kLabel},
    {Edit, IDC_ENGINEER, "", 75, 111, 90, 14, kEdit},
    {Edit, IDC_COMPANY2, "", 87, 22, 77, 14, kShownEdit},
    {LeftText, IDC_STATIC, "&Task:", 15, 76, 50, 10, kLabel},
    {Edit, IDC_TASK, "", 75, 73, 182, 14, kEdit},
};

constexpr DialogControl kAboutBoxControls[] = {
    // The text names the picture for a screen reader; the icon shows no text.
    {Icon, IDC_STATIC, "Korvane icon", 11, 17, 21, 20, kChild | SS_ICON, IDR_MAINFRAME},
    {LeftText, IDC_STATIC, "Korvane Version 1.0", 40, 10, 119, 8, kLabel | SS_NOPREFIX},
    {LeftText, IDC_STATIC, kMakersNotice, 40, 25, 158, 8, kLabel},
    {LeftText, IDC_STATIC,
     "Sizes the equivalent diagonal brace of a steel plate panel in shear, and a round tube for "
     "a single diagonal or for each member of a pair of crossed X braces.",
     40, 42, 158, 40, kLabel},
    {LeftText, IDC_STATIC, "The results are an aid to the engineer and must be checked before use.", 40, 96, 158, 16,
     kLabel},
    {DefPushButton, IDOK, "OK", 178, 7, 50, 14, kDefButton | WS_GROUP},
};

constexpr DialogTemplate kTemplates[] = {
    {IDD_ABOUTBOX, "About Korvane", "MS Sans Serif", 8, 0, 0, 235, 129, kDialogStyle, 0, kAboutBoxControls},
    {IDD_PROJECT_INFO, "Project Information", "MS Sans Serif", 8, 0, 0, 271, 143, kDialogStyle, 0,
     kProjectInfoControls},
    {IDD_PLATE_INPUT, "Plate Input", "MS Sans Serif", 8, 0, 0, 207, 145, kDialogStyle, 0, kPlateInputControls},
    {IDD_PLATE_INPUT_METRIC, "Plate Input", "MS Sans Serif", 8, 0, 0, 207, 145, kDialogStyle, 0,
     kPlateInputMetricControls},
};

constexpr DialogFieldRule kPlateInputFields[] = {
    {IDC_SIDE_A, true, 0},     {IDC_SIDE_B, true, 0},  {IDC_THICKNESS, true, 0},
    {IDC_CORRECTION, true, 0}, {IDC_POISSON, true, 0},
};

// This order is not the tab order: IDC_COMPANY follows IDC_CLIENT here but precedes it in the
// dialog. The read-only company fields have limits too, 13 characters each.
constexpr DialogFieldRule kProjectInfoFields[] = {
    {IDC_CLIENT, false, 27},     {IDC_COMPANY, false, 13},  {IDC_ENGINEER, false, 14}, {IDC_PROJECT, false, 40},
    {IDC_PROJECT_NO, false, 13}, {IDC_COMPANY2, false, 13}, {IDC_TASK, false, 42},
};

}  // namespace

const DialogTemplate* LoadDialogTemplate(int nId) {
  // Iterating by reference matters: the address returned is that of the table's own entry, where a
  // copy would leave the caller a dangling pointer.
  for (const DialogTemplate& dialog : kTemplates)
    if (dialog.nId == nId) return &dialog;
  return nullptr;
}

std::span<const DialogFieldRule> DialogFieldRules(int nDialogId) {
  if (nDialogId == IDD_PLATE_INPUT || nDialogId == IDD_PLATE_INPUT_METRIC) return kPlateInputFields;
  if (nDialogId == IDD_PROJECT_INFO) return kProjectInfoFields;
  return {};
}

// IDC_TASK in the project dialog gives 42. A number field, an unlisted field and an unknown dialog
// all give 0, so 0 means that no limit is set, not that no text fits.
int DialogFieldMaxChars(int nDialogId, int nId) {
  for (const DialogFieldRule& rule : DialogFieldRules(nDialogId))
    if (rule.nId == nId) return rule.nMaxChars;
  return 0;
}
