/*
 * Checks how DibPixels reads a bitmap held in memory: pixel colours at each depth, the size of the
 * colour table, and the headers it refuses. Packed lays out header, table and pixels in one block
 * and passes pointers to DibPixels::Of. Colours then walks the result row by row, giving numbers
 * that can be compared with a literal table.
 */
#include "graphics/dib_pixels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using platform::DibPixels;
using platform::PixelColour;

// A packed bitmap in 4-byte aligned memory: header, colour table, pixels.
class Packed {
 public:
  // Sizes are in 32-bit words: 10 for the 40-byte header, one for each colour, and the pixel bytes
  // rounded up. Three colours and 8 pixel bytes take 10 + 3 + 2 = 15 words. Callers pad the pixel
  // rows themselves.
  Packed(std::int32_t nWidth, std::int32_t nHeight, std::uint16_t nBits, std::vector<platform::RGBQUAD> table,
         std::vector<std::uint8_t> pixels, std::uint32_t nClrUsed = 0)
      : m_words(10 + table.size() + (pixels.size() + 3) / 4) {
    platform::BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = nWidth;
    header.biHeight = nHeight;
    header.biPlanes = 1;
    header.biBitCount = nBits;
    header.biClrUsed = nClrUsed;
    std::memcpy(m_words.data(), &header, sizeof header);
    // An empty vector may have a null data(), which memcpy doesn't accept even for zero bytes.
    if (!table.empty()) std::memcpy(m_words.data() + 10, table.data(), 4 * table.size());
    m_nBitsAt = 10 + table.size();
    std::memcpy(m_words.data() + m_nBitsAt, pixels.data(), pixels.size());
  }
  const platform::BITMAPINFOHEADER* Header() const {
    return reinterpret_cast<const platform::BITMAPINFOHEADER*>(m_words.data());
  }
  const void* Bits() const { return m_words.data() + m_nBitsAt; }
  DibPixels Pixels() const {
    const std::optional<DibPixels> pixels = DibPixels::Of(Header(), Bits());
    EXPECT_TRUE(pixels);
    // Throws if the bitmap was refused, which ends the test after the failed expectation above.
    return pixels.value();
  }

 private:
  std::vector<std::uint32_t> m_words;
  std::size_t m_nBitsAt = 0;  // in words
};

// Each colour comes out as 0xRRGGBB, top row first.
std::vector<std::vector<std::uint32_t>> Colours(const DibPixels& pixels) {
  std::vector<std::vector<std::uint32_t>> rows;
  for (std::uint32_t y = 0; y < pixels.Height(); ++y) {
    rows.emplace_back();
    for (std::uint32_t x = 0; x < pixels.Width(); ++x) {
      const PixelColour c = pixels.Colour(pixels.Row(y), x);
      rows.back().push_back(std::uint32_t{c.nRed} << 16 | std::uint32_t{c.nGreen} << 8 | c.nBlue);
    }
  }
  return rows;
}

using Rows = std::vector<std::vector<std::uint32_t>>;
// RGBQUAD stores blue first, so the entry {0x10, 0x20, 0x30} is expected as 0x302010.
const std::vector<platform::RGBQUAD> kTable = {{0x10, 0x20, 0x30, 0}, {0x01, 0x02, 0x03, 0}, {0xAA, 0xBB, 0xCC, 0}};

TEST(DibPixels, GivesEachPixelsColourTopRowFirst) {
  struct Case {
    const char* pszName;
    Packed packed;
    Rows colours;
  };
  // In the one-bit case 0xA0 starts with bits 101, giving colours 1, 0, 1 in the top row. In the
  // four-bit case index 2 is black although a third entry lies in memory, because the header
  // declares two. At sixteen bits, 16 * 255 / 31 is cut down to 131; repeating the high bits would
  // give 132.
  const std::vector<Case> cases = {
      // Bottom-up: the second row stored is the top one. Indices from the
      // high bits down; row padding to 32 bits is never a pixel.
      {"one bit", Packed(3, 2, 1, kTable, {0x40, 0, 0, 0, 0xA0, 0xFF, 0xFF, 0xFF}),
       {{0x030201, 0x302010, 0x030201}, {0x302010, 0x030201, 0x302010}}},
      // An index past the colour table is black.
      {"four bits past the table", Packed(3, 1, 4, kTable, {0x12, 0x30, 0, 0}, 2),
       {{0x030201, 0x000000, 0x000000}}},
      {"eight bits", Packed(2, 1, 8, kTable, {2, 0, 0, 0}), {{0xCCBBAA, 0x302010}}},
      // 5-5-5 little-endian, each 5 bits widened to 8: 31 is 255, 16 is 131.
      {"sixteen bits", Packed(2, 1, 16, {}, {0x1F, 0x7C, 0x10, 0x02}), {{0xFF00FF, 0x008383}}},
      // A negative height stores the top row first.
      {"twenty-four bits top down", Packed(1, -2, 24, {}, {1, 2, 3, 0, 4, 5, 6, 0}), {{0x030201}, {0x060504}}},
      {"thirty-two bits", Packed(1, 1, 32, {}, {7, 8, 9, 0xFF}), {{0x090807}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    EXPECT_EQ(Colours(c.packed.Pixels()), c.colours);
  }
}

TEST(DibPixels, TheColourTableIsWhatTheBitsCanIndex) {
  const std::vector<platform::RGBQUAD> long20(20, platform::RGBQUAD{1, 2, 3, 0});
  // The depth caps the table: 4 bits reach 16 entries, however many the header claims.
  EXPECT_EQ(Packed(1, 1, 4, long20, {0, 0, 0, 0}, 20).Pixels().ColourTable().size(), 16u);
  EXPECT_EQ(Packed(1, 1, 4, kTable, {0, 0, 0, 0}, 3).Pixels().ColourTable().size(), 3u);
  // A count of 0 in the header means as many as the depth can index, here 2 of the 3 supplied.
  EXPECT_EQ(Packed(1, 1, 1, kTable, {0, 0, 0, 0}).Pixels().ColourTable().size(), 2u);
  EXPECT_TRUE(Packed(1, 1, 24, {}, {0, 0, 0, 0}).Pixels().ColourTable().empty());
}

// The lowest 32-bit height has no negation in 32 bits: refused, as every
// side beyond the largest is.
TEST(DibPixels, RefusesWhatTheSheetCannotDraw) {
  struct Case {
    std::int32_t nWidth, nHeight;
    std::uint16_t nBits;
  };
  for (const Case& c : {Case{0, 1, 8}, Case{1, 0, 8}, Case{-1, 1, 8}, Case{16385, 1, 1}, Case{1, 16385, 1},
                        Case{1, -16385, 1}, Case{1, INT_MIN, 1}, Case{1, INT_MAX, 1}, Case{1, 1, 2}, Case{1, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.nWidth << " x " << c.nHeight << ", " << c.nBits << " bits");
    // Four pixel bytes are far too few for the larger sizes, so these cases need the refusal to
    // come from the header alone.
    const Packed packed(c.nWidth, c.nHeight, c.nBits, kTable, {0, 0, 0, 0});
    EXPECT_FALSE(DibPixels::Of(packed.Header(), packed.Bits()));
  }
  const Packed packed(1, 1, 8, kTable, {0, 0, 0, 0});
  EXPECT_FALSE(DibPixels::Of(nullptr, packed.Bits()));
  EXPECT_FALSE(DibPixels::Of(packed.Header(), nullptr));
  // Shows that the two refusals above were due to the null pointers and not to the bitmap.
  EXPECT_TRUE(DibPixels::Of(packed.Header(), packed.Bits()));
}

}  // namespace
