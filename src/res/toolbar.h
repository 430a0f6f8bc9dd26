#pragma once
/// The toolbar as data: button size, images and the slots in order.

#include <span>

#include "res/resource_ids.h"

/// One slot of the toolbar: a button or a separator.
struct ToolBarSlot {
  /// ID_SEPARATOR for a separator.
  int nCommand = ID_SEPARATOR;
  /// The button's image in the toolbar bitmap, counted from 0 at its left
  /// edge; -1 for a separator.
  int nImage = -1;

  bool IsSeparator() const { return nCommand == ID_SEPARATOR; }
};

struct ToolBarResource {
  int nVersion;
  int cxButton;  ///< width of one image, pixels
  int cyButton;  ///< height of one image, pixels
  int nBitmap;   ///< the bitmap holding the images side by side
  int nImages;   ///< images in that bitmap
  std::span<const ToolBarSlot> slots;
};

/// The toolbar numbered nId; nullptr for an unknown number.
const ToolBarResource* LoadToolBar(int nId);
