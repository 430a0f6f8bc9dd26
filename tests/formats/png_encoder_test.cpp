// Bitmaps as PNG files: which PNG each kind of bitmap becomes, what is
// refused, and that only the pixels decide the bytes. That the files decode
// to the pixels the sheet draws is checked against a PNG decoder in the
// export tests.

#include "formats/png_encoder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/gdi.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "tests/dib/bitmap_builder.h"

namespace {

using platform::BITMAPINFOHEADER;
using platform::PackedDibToPng;
using testutil::BitmapShape;
using testutil::PackedBitmap;

struct Chunk {
  std::string strType;
  std::string data;
};

std::uint32_t Be32(const std::string& bytes, std::size_t nAt) {
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < 4; ++i) n = n << 8 | static_cast<std::uint8_t>(bytes.at(nAt + i));
  return n;
}

// The chunks after the signature; a file that does not parse fails the test.
std::vector<Chunk> Chunks(const std::string& png) {
  std::vector<Chunk> chunks;
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
  for (std::size_t nAt = 8; nAt < png.size();) {
    const std::uint32_t nLength = Be32(png, nAt);
    EXPECT_LE(nAt + 12 + nLength, png.size());
    if (nAt + 12 + nLength > png.size()) break;
    chunks.push_back({png.substr(nAt + 4, 4), png.substr(nAt + 8, nLength)});
    nAt += 12 + nLength;
  }
  return chunks;
}

std::vector<std::string> Types(const std::vector<Chunk>& chunks) {
  std::vector<std::string> types;
  for (const Chunk& chunk : chunks) types.push_back(chunk.strType);
  return types;
}

// Pixel bytes for the whole of a bitmap of this shape (byte i is i).
BitmapShape Filled(BitmapShape shape) {
  const std::size_t nStride = (static_cast<std::size_t>(shape.nWidth) * shape.nBitCount + 31) / 32 * 4;
  shape.nPixelBytes = nStride * static_cast<std::size_t>(shape.nHeight < 0 ? -shape.nHeight : shape.nHeight);
  return shape;
}

std::string PngOf(const PackedBitmap& bitmap, const BitmapShape& shape) {
  const auto* pInfo = static_cast<const BITMAPINFOHEADER*>(bitmap.Data());
  return PackedDibToPng(pInfo, bitmap.Bytes() + shape.nHeaderSize + 4 * shape.nColorEntries);
}

struct KindCase {
  const char* pszName;
  BitmapShape shape;
  std::uint32_t nHeight;       // upright, as the PNG has it
  std::uint8_t nBitDepth;
  std::uint8_t nColourType;    // 3 palette, 2 RGB
  std::size_t nPaletteEntries;  // 0: no PLTE
  std::size_t nFromTable;       // entries that are the colour table's; the rest black
};

class PngKind : public testing::TestWithParam<KindCase> {};

TEST_P(PngKind, KeepsTheDepthAndTheColourTable) {
  const KindCase& c = GetParam();
  const BitmapShape shape = Filled(c.shape);
  const std::vector<Chunk> chunks = Chunks(PngOf(PackedBitmap(shape), shape));
  const std::vector<std::string> expected =
      c.nPaletteEntries != 0 ? std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}
                             : std::vector<std::string>{"IHDR", "IDAT", "IEND"};
  ASSERT_EQ(Types(chunks), expected);

  const std::string& ihdr = chunks[0].data;
  ASSERT_EQ(ihdr.size(), 13u);
  EXPECT_EQ(Be32(ihdr, 0), static_cast<std::uint32_t>(shape.nWidth));
  EXPECT_EQ(Be32(ihdr, 4), c.nHeight);
  EXPECT_EQ(static_cast<int>(ihdr[8]), c.nBitDepth);
  EXPECT_EQ(static_cast<int>(ihdr[9]), c.nColourType);
  EXPECT_EQ(ihdr.substr(10), std::string(3, '\0'));  // deflate, standard filters, not interlaced
  if (c.nPaletteEntries == 0) return;

  // Red, green, blue: the table's entry i is blue i, green 2i, red 3i.
  const std::string& plte = chunks[1].data;
  ASSERT_EQ(plte.size(), 3 * c.nPaletteEntries);
  for (std::size_t i = 0; i < c.nPaletteEntries; ++i) {
    SCOPED_TRACE(i);
    const bool bKnown = i < c.nFromTable;
    EXPECT_EQ(static_cast<std::uint8_t>(plte[3 * i]), bKnown ? static_cast<std::uint8_t>(3 * i) : 0);
    EXPECT_EQ(static_cast<std::uint8_t>(plte[3 * i + 1]), bKnown ? static_cast<std::uint8_t>(2 * i) : 0);
    EXPECT_EQ(static_cast<std::uint8_t>(plte[3 * i + 2]), bKnown ? static_cast<std::uint8_t>(i) : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bitmaps, PngKind,
    testing::Values(
        KindCase{"OneBit", {40, 9, 3, 1, 0, 0, 2, 0}, 3, 1, 3, 2, 2},
        KindCase{"FourBits", {40, 5, 2, 4, 0, 0, 16, 0}, 2, 4, 3, 16, 16},
        KindCase{"EightBits", {40, 4, 2, 8, 0, 0, 256, 0}, 2, 8, 3, 256, 256},
        // Indices 0..7 with 5 colours: PLTE reaches index 7, the sheet draws 5..7 black.
        KindCase{"IndicesPastTheTable", {40, 4, 2, 8, 0, 5, 5, 0}, 2, 8, 3, 8, 5},
        // A table longer than 4 bits can index: the rest is never used.
        KindCase{"TableLongerThanTheBitsReach", {40, 3, 2, 4, 0, 20, 20, 0}, 2, 4, 3, 16, 16},
        KindCase{"SixteenBits", {40, 3, 2, 16, 0, 0, 0, 0}, 2, 8, 2, 0, 0},
        KindCase{"TwentyFourBits", {40, 3, 2, 24, 0, 0, 0, 0}, 2, 8, 2, 0, 0},
        KindCase{"ThirtyTwoBits", {40, 3, 2, 32, 0, 0, 0, 0}, 2, 8, 2, 0, 0},
        KindCase{"TopDown", {40, 3, -4, 24, 0, 0, 0, 0}, 4, 8, 2, 0, 0},
        KindCase{"Widest", {40, 16384, 1, 1, 0, 0, 2, 0}, 1, 1, 3, 2, 2},
        KindCase{"Tallest", {40, 1, 16384, 1, 0, 0, 2, 0}, 16384, 1, 3, 2, 2},
        KindCase{"TallestTopDown", {40, 1, -16384, 1, 0, 0, 2, 0}, 16384, 1, 3, 2, 2}),
    [](const testing::TestParamInfo<KindCase>& param) { return std::string(param.param.pszName); });

struct RefusedCase {
  const char* pszName;
  BitmapShape shape;
  std::uint32_t nCompression;
};

class PngRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(PngRefused, GivesNoFile) {
  const RefusedCase& c = GetParam();
  BITMAPINFOHEADER header = testutil::HeaderOf(c.shape);
  header.biCompression = c.nCompression;
  // Enough bytes behind the header for any colour table the header names.
  const std::vector<std::uint32_t> bits(1024, 0);
  std::vector<std::uint8_t> packed(sizeof header + 4096, 0);
  std::memcpy(packed.data(), &header, sizeof header);
  const PackedBitmap bitmap(packed);
  EXPECT_EQ(PackedDibToPng(static_cast<const BITMAPINFOHEADER*>(bitmap.Data()), bits.data()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Headers, PngRefused,
    testing::Values(RefusedCase{"HeaderOf39Bytes", {39, 4, 2, 8}, 0},
                    RefusedCase{"RunLengthCompressed", {40, 4, 2, 8}, 1},
                    RefusedCase{"BitFields", {40, 4, 2, 16}, 3},
                    RefusedCase{"NoBits", {40, 4, 2, 0}, 0}, RefusedCase{"TwoBits", {40, 4, 2, 2}, 0},
                    RefusedCase{"TwelveBits", {40, 4, 2, 12}, 0}, RefusedCase{"FortyEightBits", {40, 4, 2, 48}, 0},
                    RefusedCase{"NoWidth", {40, 0, 2, 8}, 0}, RefusedCase{"NegativeWidth", {40, -4, 2, 8}, 0},
                    RefusedCase{"TooWide", {40, 16385, 1, 1}, 0}, RefusedCase{"NoHeight", {40, 4, 0, 8}, 0},
                    RefusedCase{"TooTall", {40, 1, 16385, 1}, 0}, RefusedCase{"TooTallTopDown", {40, 1, -16385, 1}, 0},
                    RefusedCase{"LowestHeight", {40, 1, INT_MIN, 1}, 0},
                    RefusedCase{"HighestHeight", {40, 1, INT_MAX, 1}, 0}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.pszName); });

TEST(PngEncoder, RefusesAMissingHeaderOrMissingPixels) {
  const BitmapShape shape = Filled({40, 4, 2, 8, 0, 0, 256, 0});
  const PackedBitmap bitmap(shape);
  EXPECT_EQ(PackedDibToPng(nullptr, bitmap.Bytes() + 40 + 1024), "");
  EXPECT_EQ(PackedDibToPng(static_cast<const BITMAPINFOHEADER*>(bitmap.Data()), nullptr), "");
}

// Row padding and the bits past a row's last pixel are not part of the
// picture: neither changes the file, nor does an index hidden there reach PLTE.
TEST(PngEncoder, OnlyThePixelsDecideTheFile) {
  for (const std::uint16_t nBits : {1, 4, 24}) {
    SCOPED_TRACE(nBits);
    BitmapShape shape = Filled({40, 3, 2, nBits, 0, nBits <= 8 ? 2u : 0u, nBits <= 8 ? 2u : 0u, 0});
    std::vector<std::uint8_t> clean = testutil::PackedBytes(shape);
    const std::size_t nPixels = 40 + 4 * shape.nColorEntries;
    const std::size_t nStride = shape.nPixelBytes / 2;
    const std::size_t nUsed = (3 * nBits + 7) / 8;
    for (std::size_t i = nPixels; i < clean.size(); ++i) clean[i] = 0x00;
    std::vector<std::uint8_t> noisy = clean;
    for (std::size_t nRow = 0; nRow < 2; ++nRow) {
      const std::size_t nAt = nPixels + nRow * nStride;
      const unsigned nSpare = static_cast<unsigned>(nUsed * 8 - 3 * nBits);
      noisy[nAt + nUsed - 1] = static_cast<std::uint8_t>(noisy[nAt + nUsed - 1] | ((1u << nSpare) - 1));
      for (std::size_t i = nUsed; i < nStride; ++i) noisy[nAt + i] = 0xEE;
    }
    ASSERT_NE(clean, noisy);
    const std::string strClean = PngOf(PackedBitmap(clean), shape);
    ASSERT_FALSE(strClean.empty());
    EXPECT_EQ(strClean, PngOf(PackedBitmap(noisy), shape));
  }
}

// What the SVG export embeds: the logo keeps its 16 colours, and the 24-bit
// figure, mostly white, packs to a small part of its 780 KB.
TEST(PngEncoder, TheSheetsPicturesPackSmall) {
  const auto* pLogo = static_cast<const BITMAPINFOHEADER*>(FindBitmapResource(IDB_LOGO));
  const auto* pFigure = static_cast<const BITMAPINFOHEADER*>(FindBitmapResource(IDB_FORMULATION));
  ASSERT_NE(pLogo, nullptr);
  ASSERT_NE(pFigure, nullptr);
  const std::string strLogo = PackedDibToPng(pLogo, reinterpret_cast<const std::uint8_t*>(pLogo) + 40 + 16 * 4);
  const std::string strFigure = PackedDibToPng(pFigure, reinterpret_cast<const std::uint8_t*>(pFigure) + 40);
  const std::vector<Chunk> logo = Chunks(strLogo);
  ASSERT_EQ(Types(logo), (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
  EXPECT_EQ(logo[0].data.substr(8, 2), std::string("\x04\x03", 2));
  EXPECT_EQ(logo[1].data.size(), 3u * 16);
  EXPECT_LT(strFigure.size(), 80'000u);
}

// The files the build packs for the SVG writer are, byte for byte, what the
// encoder makes of the same bitmaps now: an SVG sheet is as it was when
// every export packed its pictures.
TEST(PngEncoder, ThePicturesPackedAtBuildTimeAreTheEncodersBytes) {
  for (const int nId : {IDB_LOGO, IDB_FORMULATION}) {
    SCOPED_TRACE(nId);
    const auto* pInfo = static_cast<const BITMAPINFOHEADER*>(FindBitmapResource(nId));
    ASSERT_NE(pInfo, nullptr);
    const std::size_t nColours = pInfo->biBitCount <= 8 ? 1u << pInfo->biBitCount : 0;
    const std::string strNow = PackedDibToPng(pInfo, reinterpret_cast<const std::uint8_t*>(pInfo) + 40 + 4 * nColours);
    const std::span<const std::uint8_t> built = FindBitmapPng(nId);
    ASSERT_FALSE(strNow.empty());
    EXPECT_EQ(std::string(built.begin(), built.end()), strNow);
  }
  EXPECT_TRUE(FindBitmapPng(IDB_TOOLBAR).empty());
}

}  // namespace
