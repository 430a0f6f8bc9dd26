#pragma once
/// The pixels of a packed bitmap as the sheet draws them, for every back end
/// that turns one into a picture of its own (the painter's image, a PNG).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "graphics/gdi.h"

namespace platform {

/// A colour, red first.
struct PixelColour {
  std::uint8_t nRed;
  std::uint8_t nGreen;
  std::uint8_t nBlue;
};

/// An uncompressed packed bitmap read a row at a time, top row first.
class DibPixels {
 public:
  /// The largest side the sheet draws.
  static constexpr std::int64_t kMaxSide = 16384;

  /// Nothing when the header describes no picture the sheet can draw:
  /// compressed, a bit count other than 1, 4, 8, 16, 24 or 32, a side of 0
  /// or over kMaxSide. The colour table follows the header; pBits holds
  /// every row.
  static std::optional<DibPixels> Of(const BITMAPINFOHEADER* pInfo, const void* pBits);

  std::uint32_t Width() const { return m_nWidth; }
  std::uint32_t Height() const { return m_nHeight; }
  unsigned BitCount() const { return m_nBits; }
  /// 1, 4 and 8 bits: each pixel an index into the colour table.
  bool Indexed() const { return m_nBits <= 8; }

  /// Row y counted from the top, as stored: indices packed from the high
  /// bits down, or blue-green-red samples (5-5-5 in 16 bits).
  const std::uint8_t* Row(std::uint32_t y) const;
  /// The bytes of a row that hold pixels, without the padding to 32 bits.
  std::size_t RowBytes() const { return (std::size_t{m_nWidth} * m_nBits + 7) / 8; }

  /// Pixel x of an indexed row: its index into the colour table.
  unsigned Index(const std::uint8_t* pRow, std::uint32_t x) const;
  /// The colour table's entries the header gives, never more than the bit
  /// count can index.
  std::span<const RGBQUAD> ColourTable() const { return m_table; }
  /// Pixel x of a row: its colour-table entry (black past the table), or
  /// its samples, 5 bits widened to 8.
  PixelColour Colour(const std::uint8_t* pRow, std::uint32_t x) const;

 private:
  DibPixels() = default;

  const std::uint8_t* m_pRows = nullptr;
  std::size_t m_nStride = 0;
  std::uint32_t m_nWidth = 0;
  std::uint32_t m_nHeight = 0;
  unsigned m_nBits = 0;
  bool m_bBottomUp = true;
  std::span<const RGBQUAD> m_table;
};

}  // namespace platform
