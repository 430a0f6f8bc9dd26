/*
 * Works out, from positions alone, which static text names each edit field, and turns control
 * texts into plain names. LabelsOfFields first pairs each edit with the nearest texts in its row,
 * then lends an unlabelled edit the label of a field above it. It stores indexes into the
 * template's controls, which FieldName looks up again, so both calls need the same template.
 * FieldName strips ampersands through WithoutMnemonic, which joins the parts SplitMnemonic
 * returns.
 */
#include "framework/dialog_labels.h"

#include <algorithm>

namespace platform {
namespace {

// How many dialog units two controls share vertically, 0 for none.
int RowOverlap(const DialogControl& a, const DialogControl& b) {
  // Rows that only touch do not count: y 10 to 18 against 18 to 26 gives 18 - 18 = 0.
  return std::max(0, std::min(a.y + a.cy, b.y + b.cy) - std::max(a.y, b.y));
}

// Horizontally, whether the two have any unit in common.
bool ColumnsOverlap(const DialogControl& a, const DialogControl& b) {
  return std::min(a.x + a.cx, b.x + b.cx) > std::max(a.x, b.x);
}

}  // namespace

std::string WithoutMnemonic(std::string_view strText) {
  const MnemonicParts parts = SplitMnemonic(strText);
  return parts.strBefore + parts.strKey + parts.strAfter;
}

MnemonicParts SplitMnemonic(std::string_view strText) {
  MnemonicParts parts;
  std::string* pOut = &parts.strBefore;
  for (std::size_t i = 0; i < strText.size(); ++i) {
    // "&&" is an ampersand shown; a lone one at the end is shown as it is.
    if (strText[i] != '&' || i + 1 == strText.size()) {
      *pOut += strText[i];
      continue;
    }
    ++i;
    // Once the key is found, a later single ampersand is dropped and its character stays plain:
    // "&A&B" gives the key "A" and "B" after it.
    if (strText[i] == '&' || pOut != &parts.strBefore) {
      *pOut += strText[i];
      continue;
    }
    // The whole character, however many bytes it takes.
    std::size_t nEnd = i + 1;
    while (nEnd < strText.size() && (static_cast<unsigned char>(strText[nEnd]) & 0xC0) == 0x80) ++nEnd;
    parts.strKey.assign(strText.substr(i, nEnd - i));
    i = nEnd - 1;
    pOut = &parts.strAfter;
  }
  return parts;
}

std::vector<FieldLabels> LabelsOfFields(const DialogTemplate& dialogTemplate) {
  const std::span<const DialogControl> controls = dialogTemplate.controls;
  std::vector<FieldLabels> fields;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const DialogControl& field = controls[i];
    if (field.kind != DialogControlKind::Edit) continue;
    FieldLabels labels{i, std::nullopt, std::nullopt};
    int nLabelGap = 0;
    int nUnitGap = 0;
    for (std::size_t j = 0; j < controls.size(); ++j) {
      const DialogControl& text = controls[j];
      if (text.kind != DialogControlKind::LeftText || RowOverlap(field, text) == 0) continue;
      // Two units of overlap are tolerated: a label ending at 52 still counts for a field starting
      // at 50, with a gap of -2. On equal gaps the earlier control stays.
      if (text.x + text.cx <= field.x + 2 && text.x < field.x) {
        const int nGap = field.x - (text.x + text.cx);
        if (!labels.label || nGap < nLabelGap) {
          labels.label = j;
          nLabelGap = nGap;
        }
      } else if (text.x >= field.x + field.cx - 2) {
        const int nGap = text.x - (field.x + field.cx);
        if (!labels.unit || nGap < nUnitGap) {
          labels.unit = j;
          nUnitGap = nGap;
        }
      }
    }
    fields.push_back(labels);
  }
  // A field without a label of its own: the nearest field right above it.
  for (FieldLabels& labels : fields) {
    if (labels.label) continue;
    const DialogControl& field = controls[labels.nField];
    const FieldLabels* pAbove = nullptr;
    for (const FieldLabels& other : fields) {
      const DialogControl& candidate = controls[other.nField];
      if (&other == &labels || !other.label || candidate.y + candidate.cy > field.y + 2 ||
          !ColumnsOverlap(candidate, field))
        continue;
      if (!pAbove || candidate.y > controls[pAbove->nField].y) pAbove = &other;
    }
    // Written into the same vector, so a third line can inherit through the second if the second
    // comes earlier in the template. The unit is not passed on.
    if (pAbove) labels.label = pAbove->label;
  }
  return fields;
}

std::string FieldName(const DialogTemplate& dialogTemplate, const FieldLabels& labels) {
  std::string strName = labels.label ? WithoutMnemonic(dialogTemplate.controls[*labels.label].strText) : std::string();
  if (labels.unit) strName += " (" + WithoutMnemonic(dialogTemplate.controls[*labels.unit].strText) + ")";
  return strName;
}

}  // namespace platform
