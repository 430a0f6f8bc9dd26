#pragma once
/// One packed device-independent bitmap (a 40-byte header, its colour table
/// and its pixels) with the palette built from it: attached to memory without
/// copying, or read from a BMP file, and drawn stretched into a rectangle.

#include <cstdint>

#include "graphics/gdi.h"

namespace platform {
class Archive;
class File;
class Surface;
}  // namespace platform

/// Empty (no header) or attached. Errors never leave the class: the public
/// operation that meets one shows "AttachMemory error", "Read error" or
/// "write error" through platform::ReportMessage and returns false.
class CDib {
 public:
  CDib();
  ~CDib();
  CDib(const CDib&) = delete;
  CDib& operator=(const CDib&) = delete;

  /// Takes the packed bitmap at pMemory without copying it; the memory is
  /// borrowed and must outlive the attachment.
  bool AttachMemory(const void* pMemory);
  /// biWidth and biHeight; (0, 0) when empty.
  platform::SIZE GetPixelSize() const;
  /// Selects the palette into dc and realizes it; returns how many entries
  /// realizing mapped, 0 (and dc untouched) without a palette.
  unsigned SelectAndRealizePalette(platform::Surface& dc, bool bForceBackground);
  /// The whole bitmap into the rectangle at origin with size (logical units;
  /// negative extents are passed through). False, drawing nothing, when empty.
  bool DrawStretched(platform::Surface& dc, platform::POINT origin, platform::SIZE size);
  /// m_hPal from the colour table; false when there is no colour table.
  bool BuildPalette();
  /// Sets m_nColorEntries: biClrUsed when non-zero, else from the bit count.
  void CountColorEntries(int nBitCount);
  /// Checks the header and sets m_nImageBytes and m_pColorTable; false for
  /// no header, one that is not 40 bytes, or an image size out of range.
  bool ComputeImageLayout();
  /// Frees what the object owns, deletes the palette, empties every field.
  void Clear();
  /// Flushes the archive, then writes (storing) or reads (loading) a BMP file.
  void Serialize(platform::Archive& ar);
  /// Reads a BMP file into blocks the object owns.
  bool ReadFromFile(platform::File& file);
  /// Writes the bitmap as a BMP file.
  bool WriteToFile(platform::File& file);

  const std::uint8_t* m_pColorTable = nullptr;
  const std::uint8_t* m_pBits = nullptr;
  const platform::BITMAPINFOHEADER* m_pHeader = nullptr;
  bool m_bOwnHeader = false;
  bool m_bOwnBits = false;
  std::uint32_t m_nImageBytes = 0;
  std::int32_t m_nColorEntries = 0;
  platform::HPALETTE m_hPal = nullptr;
};
