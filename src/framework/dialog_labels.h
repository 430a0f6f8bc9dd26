#pragma once
/// Which label names each edit field of a dialog template, for a screen
/// reader: the label to its left in its row, with the unit to its right.
///
/// Template order does not say it (Plate Input lists "Plate Panel Side 2, b="
/// before the field of side a), and a label's mnemonic may lead past a field
/// that takes no focus to the next one: a field is named by where its label
/// stands, and by that label only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "res/dialog_templates.h"

namespace platform {

struct FieldLabels {
  std::size_t nField;                ///< the edit, by its index in the template
  std::optional<std::size_t> label;  ///< the label that names it
  std::optional<std::size_t> unit;   ///< the unit to its right
};

/// A control's text as shown: without the ampersand that marks its
/// mnemonic, "&&" being an ampersand shown ("&Client" shows "Client").
std::string WithoutMnemonic(std::string_view strText);

/// The text as shown, split around its mnemonic: the character after the
/// first single ampersand, which is underlined and which Alt types. strKey is
/// empty when the text has none.
struct MnemonicParts {
  std::string strBefore;
  std::string strKey;
  std::string strAfter;
};
MnemonicParts SplitMnemonic(std::string_view strText);

/// One entry for each edit of the template, in template order. A label
/// names the field whose row it shares (their heights overlap) and which it
/// stands left of, the nearest such; a unit stands just right of the field in
/// its row. A field with no label in its row continues the field right above
/// it, as a company's second line does, and shares that field's label.
std::vector<FieldLabels> LabelsOfFields(const DialogTemplate& dialogTemplate);

/// What a screen reader calls the field: its label without the mnemonic's
/// ampersand, and the unit in brackets ("Plate Thickness, tp= (Inches)").
std::string FieldName(const DialogTemplate& dialogTemplate, const FieldLabels& labels);

}  // namespace platform
