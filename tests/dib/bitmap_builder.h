#pragma once
// Packed bitmaps and BMP files made to order, messages caught, and a surface
// that keeps the calls the bitmap makes, for the bitmap tests.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dib/dib.h"
#include "graphics/gdi.h"
#include "framework/message.h"
#include "graphics/surface.h"

namespace testutil {

struct BitmapShape {
  std::uint32_t nHeaderSize = 40;
  std::int32_t nWidth = 4;
  std::int32_t nHeight = 2;
  std::uint16_t nBitCount = 8;
  std::uint32_t nSizeImage = 0;
  std::uint32_t nClrUsed = 0;
  std::size_t nColorEntries = 256;  ///< colour-table entries actually stored
  std::size_t nPixelBytes = 8;      ///< pixel bytes actually stored
};

inline platform::BITMAPINFOHEADER HeaderOf(const BitmapShape& shape) {
  platform::BITMAPINFOHEADER header{};
  header.biSize = shape.nHeaderSize;
  header.biWidth = shape.nWidth;
  header.biHeight = shape.nHeight;
  header.biPlanes = 1;
  header.biBitCount = shape.nBitCount;
  header.biSizeImage = shape.nSizeImage;
  header.biXPelsPerMeter = header.biYPelsPerMeter = 3780;
  header.biClrUsed = shape.nClrUsed;
  return header;
}

/// Header, colour table (entry i: blue i, green 2i, red 3i, low bytes) and
/// pixels (byte i is i), as bytes.
inline std::vector<std::uint8_t> PackedBytes(const BitmapShape& shape) {
  const platform::BITMAPINFOHEADER header = HeaderOf(shape);
  std::vector<std::uint8_t> bytes(sizeof header);
  std::memcpy(bytes.data(), &header, sizeof header);
  for (std::size_t i = 0; i < shape.nColorEntries; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(i));
    bytes.push_back(static_cast<std::uint8_t>(2 * i));
    bytes.push_back(static_cast<std::uint8_t>(3 * i));
    bytes.push_back(0);
  }
  for (std::size_t i = 0; i < shape.nPixelBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
  return bytes;
}

/// The same, in 4-byte aligned memory, as bitmap resources are.
class PackedBitmap {
 public:
  explicit PackedBitmap(const BitmapShape& shape) : PackedBitmap(PackedBytes(shape)) {}
  explicit PackedBitmap(const std::vector<std::uint8_t>& bytes)
      : m_words((bytes.size() + 3) / 4), m_nSize(bytes.size()) {
    std::memcpy(m_words.data(), bytes.data(), bytes.size());
  }
  const void* Data() const { return m_words.data(); }
  const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(m_words.data()); }
  std::size_t Size() const { return m_nSize; }

 private:
  std::vector<std::uint32_t> m_words;
  std::size_t m_nSize;
};

inline void PutLe16(std::vector<std::uint8_t>& bytes, std::size_t nAt, std::uint16_t n) {
  bytes[nAt] = static_cast<std::uint8_t>(n);
  bytes[nAt + 1] = static_cast<std::uint8_t>(n >> 8);
}
inline void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t nAt, std::uint32_t n) {
  PutLe16(bytes, nAt, static_cast<std::uint16_t>(n));
  PutLe16(bytes, nAt + 2, static_cast<std::uint16_t>(n >> 16));
}
inline std::uint32_t GetLe32(const std::vector<std::uint8_t>& bytes, std::size_t nAt) {
  return std::uint32_t(bytes[nAt]) | std::uint32_t(bytes[nAt + 1]) << 8 | std::uint32_t(bytes[nAt + 2]) << 16 |
         std::uint32_t(bytes[nAt + 3]) << 24;
}

/// A BMP file: the 14-byte file header, then the packed bitmap with nGap
/// bytes between its colour table and its pixels.
inline std::vector<std::uint8_t> BmpFile(const BitmapShape& shape, std::size_t nGap = 0) {
  std::vector<std::uint8_t> packed = PackedBytes(shape);
  const std::size_t nTable = 40 + 4 * shape.nColorEntries;
  std::vector<std::uint8_t> file(14, 0);
  file[0] = 'B';
  file[1] = 'M';
  file.insert(file.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(nTable));
  file.insert(file.end(), nGap, 0xEE);
  file.insert(file.end(), packed.begin() + static_cast<std::ptrdiff_t>(nTable), packed.end());
  PutLe32(file, 2, static_cast<std::uint32_t>(file.size()));
  PutLe32(file, 10, static_cast<std::uint32_t>(14 + nTable + nGap));
  return file;
}

/// Checks that a bitmap holds nothing: no memory, no palette, no sizes.
inline void ExpectEmpty(const CDib& dib) {
  EXPECT_EQ(dib.m_pHeader, nullptr);
  EXPECT_EQ(dib.m_pBits, nullptr);
  EXPECT_EQ(dib.m_pColorTable, nullptr);
  EXPECT_FALSE(dib.m_bOwnHeader);
  EXPECT_FALSE(dib.m_bOwnBits);
  EXPECT_EQ(dib.m_nImageBytes, 0u);
  EXPECT_EQ(dib.m_nColorEntries, 0);
  EXPECT_EQ(dib.m_hPal, nullptr);
}

/// Collects what the program would show in message boxes.
class MessageCapture {
 public:
  MessageCapture()
      : m_scoped([this](std::string_view strMessage) { m_messages.emplace_back(strMessage); }) {}
  const std::vector<std::string>& Messages() const { return m_messages; }

 private:
  std::vector<std::string> m_messages;
  platform::ScopedMessageReporter m_scoped;
};

/// Keeps the palette and bitmap calls made on it.
class PaletteSurface : public platform::Surface {
 public:
  struct Selection {
    platform::HPALETTE hPalette;
    bool bForceBackground;
  };
  struct Stretch {
    int xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc;
    const void* pBits;
    const platform::BITMAPINFOHEADER* pInfo;
    unsigned nUsage;
    std::uint32_t nRop;
  };

  platform::HPALETTE SelectPalette(platform::HPALETTE hPalette, bool bForceBackground) override {
    m_selections.push_back({hPalette, bForceBackground});
    return Surface::SelectPalette(hPalette, bForceBackground);
  }
  unsigned RealizePalette() override {
    ++m_nRealized;
    return m_nRealizeResult;
  }
  int SetStretchBltMode(int nMode) override {
    ++m_nModeChanges;
    return Surface::SetStretchBltMode(nMode);
  }
  int StretchDIBits(int xDest, int yDest, int cxDest, int cyDest, int xSrc, int ySrc, int cxSrc, int cySrc,
                    const void* pBits, const platform::BITMAPINFOHEADER* pInfo, unsigned nUsage,
                    std::uint32_t nRop) override {
    m_stretches.push_back({xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc, pBits, pInfo, nUsage, nRop});
    return 0;  // the bitmap does not look at it
  }

  std::vector<Selection> m_selections;
  std::vector<Stretch> m_stretches;
  int m_nRealized = 0;
  int m_nModeChanges = 0;
  unsigned m_nRealizeResult = 7;
};

}  // namespace testutil
