/*
 * Checks a bitmap header once and then gives access to the pixels behind it. Of is the only way to
 * a filled object, so the row and pixel methods rely on its checks and make few of their own. The
 * object copies neither the pixels nor the colour table: both must outlive it. Callers fetch a row
 * with Row and pass it to Index or Colour, keeping x and y within the picture.
 */
#include "graphics/dib_pixels.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

std::optional<DibPixels> DibPixels::Of(const BITMAPINFOHEADER* pInfo, const void* pBits) {
  if (pInfo == nullptr || pBits == nullptr || pInfo->biSize < 40 || pInfo->biCompression != 0) return std::nullopt;
  // In 64 bits: the height's sign says which way the rows go, and the
  // lowest 32-bit value has no 32-bit negation.
  const std::int64_t nWidth = pInfo->biWidth;
  const std::int64_t nHeight = std::abs(static_cast<std::int64_t>(pInfo->biHeight));
  const unsigned nBits = pInfo->biBitCount;
  if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxSide || nHeight > kMaxSide) return std::nullopt;
  if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32) return std::nullopt;

  DibPixels pixels;
  pixels.m_pRows = static_cast<const std::uint8_t*>(pBits);
  pixels.m_nWidth = static_cast<std::uint32_t>(nWidth);
  pixels.m_nHeight = static_cast<std::uint32_t>(nHeight);
  pixels.m_nBits = nBits;
  // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which round up to 4
  // units or 16 bytes.
  pixels.m_nStride = ((std::size_t{pixels.m_nWidth} * nBits + 31) / 32) * 4;
  pixels.m_bBottomUp = pInfo->biHeight > 0;
  if (nBits <= 8) {
    // A count of 0 stands for a full table, 256 entries at 8 bits.
    const std::uint32_t nEntries = pInfo->biClrUsed != 0 ? pInfo->biClrUsed : 1u << nBits;
    const auto* pTable = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(pInfo) + pInfo->biSize);
    pixels.m_table = std::span<const RGBQUAD>(pTable, std::min(nEntries, std::uint32_t{1} << nBits));
  }
  return pixels;
}

const std::uint8_t* DibPixels::Row(std::uint32_t y) const {
  // In a bottom-up picture of 10 rows, row 0 from the top is stored as row 9.
  const std::uint32_t nRow = m_bBottomUp ? m_nHeight - 1 - y : y;
  return m_pRows + m_nStride * nRow;
}

unsigned DibPixels::Index(const std::uint8_t* pRow, std::uint32_t x) const {
  const unsigned nPerByte = 8 / m_nBits;
  // The leftmost pixel sits in the highest bits: at 4 bits, x = 2 has shift 4 and x = 3 has shift
  // 0, both in byte 1.
  const unsigned nShift = (nPerByte - 1 - x % nPerByte) * m_nBits;
  return (pRow[x / nPerByte] >> nShift) & ((1u << m_nBits) - 1);
}

PixelColour DibPixels::Colour(const std::uint8_t* pRow, std::uint32_t x) const {
  if (Indexed()) {
    const unsigned nIndex = Index(pRow, x);
    if (nIndex >= m_table.size()) return {0, 0, 0};
    const RGBQUAD& q = m_table[nIndex];
    return {q.rgbRed, q.rgbGreen, q.rgbBlue};
  }
  if (m_nBits == 16) {
    const unsigned n = pRow[2 * std::size_t{x}] | (pRow[2 * std::size_t{x} + 1] << 8);
    // Scales so that 0 stays 0 and 31 becomes 255; 16 gives 131.
    const auto Widen = [](unsigned n5) { return static_cast<std::uint8_t>(n5 * 255 / 31); };
    return {Widen((n >> 10) & 31), Widen((n >> 5) & 31), Widen(n & 31)};
  }
  // In 32 bits the fourth byte of each pixel is skipped.
  const std::uint8_t* p = pRow + std::size_t{x} * (m_nBits / 8);
  return {p[2], p[1], p[0]};
}

}  // namespace platform
