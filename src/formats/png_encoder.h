#pragma once
/// Packed bitmaps as PNG files, for documents that embed the sheet's pictures.

#include <string>

#include "graphics/gdi.h"

namespace platform {

/// The bitmap as a PNG file that decodes to exactly the pixels the sheet
/// draws: 1, 4 and 8 bits as a palette PNG of the colour table (an index past
/// the table is black), 16 bits (5-5-5), 24 and 32 bits as an 8-bit RGB PNG.
/// Empty when the header describes no picture the sheet can draw
/// (compressed, another bit count, a side of 0 or over 16384).
std::string PackedDibToPng(const BITMAPINFOHEADER* pInfo, const void* pBits);

}  // namespace platform
