/*
 * Feeds CDib packed bitmaps built in memory (header, colour table and pixels in one block) and
 * checks the fields, messages and drawing calls that result. AttachMemory is the way in: it sets
 * the pointers and sizes and builds the palette, or else reports an error and leaves the object
 * empty. SelectAndRealizePalette and DrawStretched then work from those fields against a
 * PaletteSurface, which records what is done to it. The attached memory is borrowed, so a
 * PackedBitmap has to outlive its use by the CDib; the live GDI object count shows whether
 * palettes are freed.
 */
#include "dib/dib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/gdi.h"
#include "tests/dib/bitmap_builder.h"

namespace {

using testutil::BitmapShape;
using testutil::ExpectEmpty;
using testutil::MessageCapture;
using testutil::PackedBitmap;
using testutil::PaletteSurface;

// The start of the block as a byte pointer, so that the table and the pixels can be checked as
// byte offsets from the header.
const std::uint8_t* Base(const CDib& dib) { return reinterpret_cast<const std::uint8_t*>(dib.m_pHeader); }

TEST(Dib, StartsEmptyAndDrawsNothing) {
  CDib dib;
  ExpectEmpty(dib);
  EXPECT_EQ(dib.GetPixelSize(), (platform::SIZE{0, 0}));
  PaletteSurface dc;
  EXPECT_FALSE(dib.DrawStretched(dc, {950, -4100}, {6240, -6120}));
  EXPECT_EQ(dib.SelectAndRealizePalette(dc, false), 0u);
  EXPECT_TRUE(dc.m_stretches.empty());
  EXPECT_TRUE(dc.m_selections.empty());
  EXPECT_EQ(dc.m_nRealized, 0);
  EXPECT_EQ(dc.m_nModeChanges, 0);
  EXPECT_FALSE(dib.BuildPalette());
}

TEST(Dib, ColourEntriesFollowTheBitCountWithoutAHeader) {
  // Only 1, 4 and 8 bits give a table, of 2 to the power of the bit count: 4 bits give 16. Any
  // other count listed, zero and negative ones included, gives 0 and not an error.
  const struct {
    int nBitCount;
    std::int32_t nEntries;
  } cases[] = {{1, 2}, {4, 16}, {8, 256}, {16, 0}, {24, 0}, {32, 0}, {0, 0}, {2, 0}, {3, 0}, {5, 0}, {7, 0}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nBitCount);
    CDib dib;
    dib.CountColorEntries(c.nBitCount);
    EXPECT_EQ(dib.m_nColorEntries, c.nEntries);
  }
}

TEST(Dib, ANonZeroClrUsedWinsOverTheBitCount) {
  // The pixels start after the 40-byte header and 4 bytes for each colour entry: 3 entries give 40
  // + 12 = 52. A 24-bit bitmap may carry a table too, so 5 entries there move the pixels to 60.
  const struct {
    std::uint16_t nBitCount;
    std::uint32_t nClrUsed;
    std::int32_t nEntries;
    std::ptrdiff_t nPixelOffset;
  } cases[] = {
      {8, 20, 20, 40 + 80}, {8, 0, 256, 40 + 1024}, {4, 3, 3, 52}, {24, 5, 5, 60}, {1, 1, 1, 44}, {32, 0, 0, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nBitCount << " bits, biClrUsed " << c.nClrUsed);
    BitmapShape shape;
    shape.nBitCount = c.nBitCount;
    shape.nClrUsed = c.nClrUsed;
    shape.nColorEntries = static_cast<std::size_t>(c.nEntries);
    const PackedBitmap bitmap(shape);
    CDib dib;
    ASSERT_TRUE(dib.AttachMemory(bitmap.Data()));
    EXPECT_EQ(dib.m_nColorEntries, c.nEntries);
    EXPECT_EQ(dib.m_pColorTable, Base(dib) + 40);
    EXPECT_EQ(dib.m_pBits - Base(dib), c.nPixelOffset);
    // The palette follows the entry count and not the bit depth: 24 bits with 5 entries has one,
    // 32 bits with none has not.
    EXPECT_EQ(dib.m_hPal != nullptr, c.nEntries > 0);
  }
}

TEST(Dib, ImageSizeIsComputedWhenTheHeaderGivesNone) {
  // A row is rounded up to whole 32-bit words, (width * bits + 31) / 32 * 4 bytes, then multiplied
  // by the height without its sign. At 9 x 3 and 8 bits, 103 / 32 is 3 words, so 12 bytes a row
  // and 36 in all.
  const struct {
    std::int32_t nWidth, nHeight;
    std::uint16_t nBitCount;
    std::uint32_t nBytes;
  } cases[] = {
      {32, 33, 4, 528},        // the logo: 16 bytes a row
      {520, 510, 24, 795600},  // the formulation figure: 1,560 bytes a row
      {1, 1, 1, 4},
      {32, 1, 1, 4},
      {33, 1, 1, 8},
      {3, 1, 24, 12},  // 9 bytes padded to 12
      {4, 1, 24, 12},
      {5, 2, 24, 32},
      {1, 1, 32, 4},
      {7, 3, 8, 24},
      {8, 3, 8, 24},
      {9, 3, 8, 36},
      {0, 5, 8, 0},
      {32, -33, 4, 528},  // top-down: as many rows as bottom-up
      {520, -510, 24, 795600},
      {1, -0x3FFFFFFF, 1, 0xFFFFFFFCu},  // the most rows that 32 bits can count
      {1, 0x3FFFFFFF, 1, 0xFFFFFFFCu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nWidth << " x " << c.nHeight << " at " << c.nBitCount);
    BitmapShape shape;
    shape.nWidth = c.nWidth;
    shape.nHeight = c.nHeight;
    shape.nBitCount = c.nBitCount;
    shape.nClrUsed = 1;  // keeps the table short whatever the bit count
    shape.nColorEntries = 1;
    const PackedBitmap bitmap(shape);
    // Catches what AttachMemory reports, so that a success can also be shown to be silent.
    MessageCapture messages;
    CDib dib;
    ASSERT_TRUE(dib.AttachMemory(bitmap.Data()));
    EXPECT_EQ(dib.m_nImageBytes, c.nBytes);
    EXPECT_TRUE(messages.Messages().empty());
  }
}

TEST(Dib, AGivenImageSizeIsTaken) {
  BitmapShape shape;
  // A size given in the header goes into m_nImageBytes as it is; the row arithmetic is for headers
  // that leave it at zero.
  shape.nSizeImage = 1000;
  const PackedBitmap bitmap(shape);
  CDib dib;
  ASSERT_TRUE(dib.AttachMemory(bitmap.Data()));
  EXPECT_EQ(dib.m_nImageBytes, 1000u);
}

TEST(Dib, HeadersThatAreNotFortyBytesAreRefused) {
  // 39 and 41 stand on either side of the one accepted size: the test is for exactly 40, not for
  // at least 40.
  for (std::uint32_t nSize : {12u, 124u, 108u, 64u, 39u, 41u, 0u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(nSize);
    BitmapShape shape;
    shape.nHeaderSize = nSize;
    const PackedBitmap bitmap(shape);
    // Counted before the attempt, so that a palette left behind by a refused attach would show as
    // a higher count afterwards.
    const std::size_t nLive = platform::LiveGdiObjectCount();
    MessageCapture messages;
    CDib dib;
    EXPECT_FALSE(dib.AttachMemory(bitmap.Data()));
    EXPECT_EQ(messages.Messages(), std::vector<std::string>{"AttachMemory error"});
    ExpectEmpty(dib);
    EXPECT_EQ(platform::LiveGdiObjectCount(), nLive);
  }
}

TEST(Dib, LayoutsThatCannotBeHeldAreRefused) {
  // The row cases sit just past what the size test above accepts: 0x3FFFFFFF rows of 4 bytes come
  // to 0xFFFFFFFC, and one more row makes 2^32, which no longer fits. The smallest 32-bit height
  // has no positive counterpart in 32 signed bits, so its sign cannot simply be dropped there. The
  // last two colour counts do not fit the signed m_nColorEntries, and their blocks hold no table,
  // so the refusal has to come before any entry is read.
  const struct {
    const char* pszWhat;
    BitmapShape shape;
  } cases[] = {
      {"rows past 32 bits", {40, 0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 1, 1, 0}},
      {"one row past 32 bits", {40, 0x7FFFFFFF, 1, 32, 0, 1, 1, 0}},
      {"one row too many", {40, 1, 0x40000000, 1, 0, 1, 1, 0}},
      {"one top-down row too many", {40, 1, -0x40000000, 1, 0, 1, 1, 0}},
      {"top-down rows past 32 bits", {40, 32, std::numeric_limits<std::int32_t>::min(), 32, 0, 1, 1, 0}},
      {"negative width", {40, -4, 2, 8, 0, 1, 1, 0}},
      {"colour count past the signed range", {40, 4, 2, 8, 0, 0x80000000u, 0, 0}},
      {"colour count of 2^32 - 1", {40, 4, 2, 8, 0, 0xFFFFFFFFu, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    const PackedBitmap bitmap(c.shape);
    MessageCapture messages;
    CDib dib;
    EXPECT_FALSE(dib.AttachMemory(bitmap.Data()));
    // The message is the same for a null pointer, a wrong header size and an impossible layout, so
    // it does not tell the causes apart.
    EXPECT_EQ(messages.Messages(), std::vector<std::string>{"AttachMemory error"});
    ExpectEmpty(dib);
  }
}

TEST(Dib, NoMemoryIsRefused) {
  MessageCapture messages;
  CDib dib;
  EXPECT_FALSE(dib.AttachMemory(nullptr));
  EXPECT_EQ(messages.Messages(), std::vector<std::string>{"AttachMemory error"});
  ExpectEmpty(dib);
}

TEST(Dib, AttachedMemoryIsBorrowedAndLaidOut) {
  BitmapShape shape;
  shape.nWidth = 32;
  shape.nHeight = 33;
  shape.nBitCount = 4;
  shape.nSizeImage = 528;
  shape.nColorEntries = 16;
  shape.nPixelBytes = 528;
  const PackedBitmap bitmap(shape);
  CDib dib;
  ASSERT_TRUE(dib.AttachMemory(bitmap.Data()));
  // The same address and not a copy: with both ownership flags false, CDib must not free this
  // block.
  EXPECT_EQ(dib.m_pHeader, bitmap.Data());
  EXPECT_EQ(dib.m_pColorTable, bitmap.Bytes() + 40);
  // 40 bytes of header and 16 entries of 4 bytes put the pixels at 104.
  EXPECT_EQ(dib.m_pBits, bitmap.Bytes() + 104);
  EXPECT_FALSE(dib.m_bOwnHeader);
  EXPECT_FALSE(dib.m_bOwnBits);
  EXPECT_EQ(dib.m_nImageBytes, 528u);
  EXPECT_EQ(dib.m_nColorEntries, 16);
  EXPECT_EQ(dib.GetPixelSize(), (platform::SIZE{32, 33}));
}

TEST(Dib, TheWidthAndTheSignedHeightAreThePixelSize) {
  BitmapShape shape;
  shape.nWidth = 7;
  // A negative height marks a top-down bitmap. GetPixelSize keeps the sign, so a caller that wants
  // a number of rows has to take the absolute value.
  shape.nHeight = -3;
  const PackedBitmap bitmap(shape);
  CDib dib;
  ASSERT_TRUE(dib.AttachMemory(bitmap.Data()));
  EXPECT_EQ(dib.GetPixelSize(), (platform::SIZE{7, -3}));
}

TEST(Dib, PaletteEntriesAreTheColourTableRedFirst) {
  BitmapShape shape;
  shape.nBitCount = 4;
  shape.nColorEntries = 16;
  std::vector<std::uint8_t> bytes = testutil::PackedBytes(shape);
  // Entry 4 of the standard table, dark blue: blue 0x80, green 0, red 0.
  bytes[40 + 4 * 4 + 0] = 0x80;
  // A table entry is stored blue, green, red, reserved, while PALETTEENTRY starts with red.
  // Unequal bytes in the entry show up a conversion that forgets to swap the ends.
  bytes[40 + 4 * 4 + 1] = 0x00;
  bytes[40 + 4 * 4 + 2] = 0x00;
  bytes[40 + 4 * 4 + 3] = 0x55;  // the reserved byte is not a flag
  const PackedBitmap bitmap(bytes);
  CDib dib;
  ASSERT_TRUE(dib.AttachMemory(bitmap.Data()));
  ASSERT_NE(dib.m_hPal, nullptr);
  EXPECT_EQ(dib.m_hPal->Version(), 0x300);
  const auto& entries = dib.m_hPal->Entries();
  ASSERT_EQ(entries.size(), 16u);
  EXPECT_EQ(entries[4], (platform::PALETTEENTRY{0x00, 0x00, 0x80, 0}));
  // The other entries keep the builder's pattern of blue i, green 2i, red 3i, so entry 5 must come
  // out as {15, 10, 5, 0}. Three different values pin each channel to its place.
  for (std::size_t i = 0; i < 16; ++i) {
    if (i == 4) continue;
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i], (platform::PALETTEENTRY{static_cast<std::uint8_t>(3 * i), static_cast<std::uint8_t>(2 * i),
                                                  static_cast<std::uint8_t>(i), 0}));
  }
}

TEST(Dib, AttachingAgainReplacesThePaletteAndFreesNoMemory) {
  BitmapShape shape;
  shape.nBitCount = 4;
  shape.nColorEntries = 16;
  const PackedBitmap first(shape);
  shape.nBitCount = 1;
  shape.nColorEntries = 2;
  const PackedBitmap second(shape);
  const std::size_t nLive = platform::LiveGdiObjectCount();
  {
    // The inner scope ends the CDib's life before the last count, so the destructor is checked as
    // well, while both blocks are still alive.
    CDib dib;
    ASSERT_TRUE(dib.AttachMemory(first.Data()));
    EXPECT_EQ(platform::LiveGdiObjectCount(), nLive + 1);
    // Attaching the very same block again must still free the old palette; otherwise the count
    // would rise to nLive + 2.
    ASSERT_TRUE(dib.AttachMemory(first.Data()));
    EXPECT_EQ(platform::LiveGdiObjectCount(), nLive + 1);
    ASSERT_TRUE(dib.AttachMemory(second.Data()));
    EXPECT_EQ(platform::LiveGdiObjectCount(), nLive + 1);
    ASSERT_NE(dib.m_hPal, nullptr);
    EXPECT_EQ(dib.m_hPal->Entries().size(), 2u);
    EXPECT_EQ(dib.m_pHeader, second.Data());
  }
  EXPECT_EQ(platform::LiveGdiObjectCount(), nLive);
  // Both blocks are still whole and ours (a sanitizer build catches a free).
  EXPECT_EQ(first.Bytes()[0], 40);
  // 40 is the low byte of the header size, which comes first in little-endian order.
  EXPECT_EQ(second.Bytes()[0], 40);
}

TEST(Dib, AFailedAttachLeavesTheBitmapEmpty) {
  BitmapShape shape;
  shape.nBitCount = 4;
  shape.nColorEntries = 16;
  const PackedBitmap good(shape);
  // Only the header size changes, so the refusal cannot come from anything else in the shape.
  shape.nHeaderSize = 12;
  const PackedBitmap bad(shape);
  const std::size_t nLive = platform::LiveGdiObjectCount();
  MessageCapture messages;
  CDib dib;
  ASSERT_TRUE(dib.AttachMemory(good.Data()));
  // A refusal does not fall back to the earlier bitmap: its palette is deleted and its pointers
  // are dropped, and the object acts as if never attached.
  EXPECT_FALSE(dib.AttachMemory(bad.Data()));
  ExpectEmpty(dib);
  EXPECT_EQ(platform::LiveGdiObjectCount(), nLive);
  PaletteSurface dc;
  EXPECT_EQ(dib.SelectAndRealizePalette(dc, false), 0u);
}

TEST(Dib, ClearDeletesThePaletteAndEmptiesEveryField) {
  BitmapShape shape;
  shape.nBitCount = 8;
  const PackedBitmap bitmap(shape);
  const std::size_t nLive = platform::LiveGdiObjectCount();
  CDib dib;
  ASSERT_TRUE(dib.AttachMemory(bitmap.Data()));
  dib.Clear();
  ExpectEmpty(dib);
  EXPECT_EQ(platform::LiveGdiObjectCount(), nLive);
  // Clearing an object that is already empty has to be harmless, with no second delete of the
  // palette.
  dib.Clear();
  ExpectEmpty(dib);
}

struct RealizeCase {
  const char* pszName;
  std::uint16_t nBitCount;
  std::size_t nColorEntries;
  bool bForceBackground;
  // What the surface is told to return from realizing. SelectAndRealizePalette must pass it on
  // unchanged, whatever the number of colours.
  unsigned nRealizeResult;
};

class DibRealizing : public testing::TestWithParam<RealizeCase> {};

// A bitmap with a colour table selects its palette with the caller's flag
// and realizes it; one without leaves the surface alone.
TEST_P(DibRealizing, SelectsAndRealizesItsPaletteIfItHasOne) {
  const RealizeCase& c = GetParam();
  BitmapShape shape;
  shape.nBitCount = c.nBitCount;
  shape.nColorEntries = c.nColorEntries;
  const PackedBitmap bitmap(shape);
  CDib dib;
  ASSERT_TRUE(dib.AttachMemory(bitmap.Data()));
  PaletteSurface dc;
  dc.m_nRealizeResult = c.nRealizeResult;
  const bool bPalette = c.nColorEntries != 0;
  EXPECT_EQ(dib.SelectAndRealizePalette(dc, c.bForceBackground), bPalette ? c.nRealizeResult : 0u);
  ASSERT_EQ(dc.m_selections.size(), bPalette ? 1u : 0u);
  EXPECT_EQ(dc.m_nRealized, bPalette ? 1 : 0);
  // Without a palette there is no recorded selection, and m_selections[0] below would read past
  // the end.
  if (!bPalette) return;
  EXPECT_EQ(dc.m_selections[0].hPalette, dib.m_hPal);
  EXPECT_EQ(dc.m_selections[0].bForceBackground, c.bForceBackground);
  EXPECT_EQ(dc.GetCurrentPalette(), dib.m_hPal);
}

// The case without a palette still sets a result of 16 while the test expects 0, so a call that
// reached the surface by mistake would be noticed.
INSTANTIATE_TEST_SUITE_P(Dib, DibRealizing,
                         testing::Values(RealizeCase{"Foreground", 4, 16, false, 16},
                                         RealizeCase{"ForcedBackground", 4, 16, true, 3},
                                         RealizeCase{"WithoutAPalette", 24, 0, false, 16}),
                         [](const testing::TestParamInfo<RealizeCase>& param) { return std::string(param.param.pszName); });

// Bit count and table size travel together, so that Combine varies only the extents and never
// pairs 24 bits with 16 entries.
struct BitmapKind {
  std::uint16_t nBitCount;
  std::size_t nColorEntries;
};

class DibDrawing : public testing::TestWithParam<std::tuple<BitmapKind, platform::SIZE>> {};

TEST_P(DibDrawing, StretchesTheWholeBitmapWithSignedExtents) {
  const auto& [kind, extent] = GetParam();
  BitmapShape shape;
  shape.nWidth = 32;
  shape.nHeight = 33;
  shape.nBitCount = kind.nBitCount;
  shape.nColorEntries = kind.nColorEntries;
  const PackedBitmap bitmap(shape);
  CDib dib;
  ASSERT_TRUE(dib.AttachMemory(bitmap.Data()));
  PaletteSurface dc;
  // Position and extents must reach the surface with their signs, because the sign sets the
  // direction of drawing. An extent of 0 x 0 is not filtered out either: it still makes one
  // stretch call and returns true.
  EXPECT_TRUE(dib.DrawStretched(dc, {900, -650}, extent));
  ASSERT_EQ(dc.m_stretches.size(), 1u);
  const PaletteSurface::Stretch& s = dc.m_stretches[0];
  EXPECT_EQ(s.xDest, 900);
  EXPECT_EQ(s.yDest, -650);
  EXPECT_EQ(s.cxDest, extent.cx);
  EXPECT_EQ(s.cyDest, extent.cy);
  EXPECT_EQ(s.xSrc, 0);
  EXPECT_EQ(s.ySrc, 0);
  EXPECT_EQ(s.cxSrc, 32);
  EXPECT_EQ(s.cySrc, 33);
  EXPECT_EQ(s.pBits, dib.m_pBits);
  EXPECT_EQ(s.pInfo, dib.m_pHeader);
  // The table holds RGB values and not indexes into the selected palette, which is what this usage
  // tells the surface.
  EXPECT_EQ(s.nUsage, platform::DIB_RGB_COLORS);
  EXPECT_EQ(s.nRop, platform::SRCCOPY);
  EXPECT_EQ(dc.GetStretchBltMode(), platform::COLORONCOLOR);
  // The palette goes in as a background palette and is not realized.
  EXPECT_EQ(dc.m_nRealized, 0);
  if (kind.nColorEntries == 0) {
    EXPECT_TRUE(dc.m_selections.empty());
  } else {
    ASSERT_EQ(dc.m_selections.size(), 1u);
    EXPECT_EQ(dc.m_selections[0].hPalette, dib.m_hPal);
    EXPECT_TRUE(dc.m_selections[0].bForceBackground);
    EXPECT_EQ(dc.GetCurrentPalette(), dib.m_hPal);
  }
}

// Test names cannot hold a minus sign, so a negative extent is spelled out: 4 bits at {480, -495}
// becomes 4Bits_480xMinus495. All eight combinations get different names, which the framework
// requires.
std::string DrawingCaseName(const testing::TestParamInfo<std::tuple<BitmapKind, platform::SIZE>>& info) {
  const BitmapKind kind = std::get<0>(info.param);
  const platform::SIZE extent = std::get<1>(info.param);
  const auto signedText = [](int n) { return (n < 0 ? "Minus" : "") + std::to_string(n < 0 ? -n : n); };
  return std::to_string(kind.nBitCount) + "Bits_" + signedText(extent.cx) + "x" + signedText(extent.cy);
}

INSTANTIATE_TEST_SUITE_P(Dib, DibDrawing,
                         testing::Combine(testing::Values(BitmapKind{4, 16}, BitmapKind{24, 0}),
                                          testing::Values(platform::SIZE{480, -495}, platform::SIZE{-480, 495},
                                                          platform::SIZE{6240, -6120}, platform::SIZE{0, 0})),
                         DrawingCaseName);

TEST(Dib, BuildPaletteNeedsAColourTable) {
  BitmapShape shape;
  shape.nBitCount = 24;
  shape.nColorEntries = 0;
  const PackedBitmap bitmap(shape);
  CDib dib;
  ASSERT_TRUE(dib.AttachMemory(bitmap.Data()));
  // Attaching succeeds without a table, but asking for a palette reports false and leaves m_hPal
  // null.
  EXPECT_FALSE(dib.BuildPalette());
  EXPECT_EQ(dib.m_hPal, nullptr);
}

TEST(Dib, BuildingThePaletteAgainReplacesIt) {
  BitmapShape shape;
  shape.nBitCount = 1;
  shape.nColorEntries = 2;
  const PackedBitmap bitmap(shape);
  const std::size_t nLive = platform::LiveGdiObjectCount();
  CDib dib;
  ASSERT_TRUE(dib.AttachMemory(bitmap.Data()));
  // AttachMemory has already built one palette, so these two calls make the second and third; each
  // must delete the one before it for the count to stay at nLive + 1.
  EXPECT_TRUE(dib.BuildPalette());
  EXPECT_TRUE(dib.BuildPalette());
  EXPECT_EQ(platform::LiveGdiObjectCount(), nLive + 1);
}

}  // namespace
