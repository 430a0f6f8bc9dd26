#pragma once
/// The dialog templates as data: the dialog's frame and font, then every
/// control in template order, which is also the tab order.

#include <cstdint>
#include <span>
#include <string_view>

#include "res/resource_ids.h"
#include "res/window_styles.h"

enum class DialogControlKind {
  PushButton,
  DefPushButton,  ///< the button that Enter presses
  LeftText,       ///< static text, left aligned, wrapping at word breaks
  Edit,
  CheckBox,  ///< a box that the user checks and clears
  Icon,  ///< static picture of the icon nImage
};

/// One control; position and size in dialog units.
struct DialogControl {
  DialogControlKind kind;
  int nId;  ///< IDC_STATIC for controls nothing refers to
  std::string_view strText;
  int x;
  int y;
  int cx;
  int cy;
  std::uint32_t dwStyle;
  int nImage = 0;  ///< the icon resource of an icon control
};

struct DialogTemplate {
  int nId;
  std::string_view strCaption;
  std::string_view strFaceName;
  int nPointSize;
  int x;
  int y;
  int cx;  ///< client width, dialog units
  int cy;  ///< client height, dialog units
  std::uint32_t dwStyle;
  std::uint32_t dwExStyle;
  std::span<const DialogControl> controls;
};

/// The template numbered nId; nullptr for an unknown number.
const DialogTemplate* LoadDialogTemplate(int nId);

/// How a dialog's data exchange takes one of its fields: as a number, or as
/// a text of at most nMaxChars characters.
struct DialogFieldRule {
  int nId;
  bool bNumber;
  int nMaxChars;  ///< 0 for a number
};

/// Dialog nDialogId's fields in the order its data exchange takes (and
/// checks) them; empty for a dialog without fields.
std::span<const DialogFieldRule> DialogFieldRules(int nDialogId);

/// The limit of text field nId of dialog nDialogId; 0 where it has none.
int DialogFieldMaxChars(int nDialogId, int nId);
