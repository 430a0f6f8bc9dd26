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
