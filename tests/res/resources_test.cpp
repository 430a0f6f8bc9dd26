// The embedded pictures and icons: found by number, laid out as the sheet and
// the window expect, and showing what they should.

#include "res/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <span>
#include <vector>

#include "dib/dib.h"
#include "graphics/gdi.h"
#include "res/resource_ids.h"
#include "tests/dib/bitmap_builder.h"

namespace {

using platform::PALETTEENTRY;

// The standard 16 colours, in the logo's order.
enum Colour { Black, DarkRed, DarkGreen, DarkYellow, DarkBlue, DarkMagenta, DarkCyan, LightGrey, DarkGrey,
              Red, Green, Yellow, Blue, Magenta, Cyan, White };
// Indexed by the Colour constants, so the two lists must stay in step: DarkBlue is 4, and entry 4
// is {0x00, 0x00, 0x80}. The toolbar's palette is also derived from this order.
const PALETTEENTRY kStandard[16] = {
    {0x00, 0x00, 0x00, 0}, {0x80, 0x00, 0x00, 0}, {0x00, 0x80, 0x00, 0}, {0x80, 0x80, 0x00, 0},
    {0x00, 0x00, 0x80, 0}, {0x80, 0x00, 0x80, 0}, {0x00, 0x80, 0x80, 0}, {0xC0, 0xC0, 0xC0, 0},
    {0x80, 0x80, 0x80, 0}, {0xFF, 0x00, 0x00, 0}, {0x00, 0xFF, 0x00, 0}, {0xFF, 0xFF, 0x00, 0},
    {0x00, 0x00, 0xFF, 0}, {0xFF, 0x00, 0xFF, 0}, {0x00, 0xFF, 0xFF, 0}, {0xFF, 0xFF, 0xFF, 0},
};

// The colour of pixel (x, y), y counted from the top, of a 4-bit bottom-up
// bitmap, as an entry of its palette.
PALETTEENTRY PixelAt(const CDib& dib, int x, int y) {
  // Rows are padded to whole 32-bit words: 32 pixels make 128 bits, so (128 + 31) / 32 * 4 = 16
  // bytes; 176 pixels make 88.
  const int nStride = (dib.m_pHeader->biWidth * 4 + 31) / 32 * 4;
  // The bottom row is stored first, so y is flipped: in the 33-row logo, y = 0 is stored row 32
  // and begins at byte 512. Two pixels share a byte, hence x / 2.
  const std::uint8_t byte = dib.m_pBits[(dib.m_pHeader->biHeight - 1 - y) * nStride + x / 2];
  // The left pixel of a pair sits in the high four bits: x = 6 and x = 7 both read byte 3, first
  // its upper half, then its lower.
  const int nIndex = x % 2 == 0 ? byte >> 4 : byte & 0x0F;
  return dib.m_hPal->Entries()[static_cast<std::size_t>(nIndex)];
}

// Finds a bitmap by number and attaches a CDib to that memory, keeping the outcome so that a test
// can stop early with ASSERT_TRUE(Ok()). The tests rely on that check before they follow
// m_pHeader, m_pBits or m_hPal.
class Attached {
 public:
  // The attach runs in the constructor's body, when the members already exist, so a message it
  // raises reaches m_capture.
  explicit Attached(int nId) { m_bAttached = m_dib.AttachMemory(FindBitmapResource(nId)); }
  CDib& operator*() { return m_dib; }
  CDib* operator->() { return &m_dib; }
  // A true result from AttachMemory is not enough: a message raised on the way fails the check
  // too.
  bool Ok() const { return m_bAttached && m_capture.Messages().empty(); }

 private:
  // Declared before m_dib, so it is constructed first and destroyed last, and covers the whole
  // life of the bitmap.
  testutil::MessageCapture m_capture;
  CDib m_dib;
  bool m_bAttached;
};

// Known numbers must give a stable, aligned pointer to a header, and others must give null
// together with a size of zero.
TEST(Resources, BitmapsAreFoundByNumber) {
  for (int nId : {IDB_LOGO, IDB_FORMULATION, IDB_TOOLBAR}) {
    SCOPED_TRACE(nId);
    const void* p = FindBitmapResource(nId);
    ASSERT_NE(p, nullptr);
    // The memory is read in place through a BITMAPINFOHEADER pointer, whose 32-bit fields need an
    // address divisible by four.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 4, 0u);
    EXPECT_EQ(FindBitmapResource(nId), p);  // the same memory every time
    EXPECT_EQ(static_cast<const platform::BITMAPINFOHEADER*>(p)->biSize, 40u);
  }
  // Besides zero, a negative number and unused numbers, the list holds an icon's number: the
  // bitmap lookup must not answer for an icon.
  for (int nId : {0, -1, 127, 129, 130, 132, 154, 156, IDI_DOCUMENT}) {
    SCOPED_TRACE(nId);
    EXPECT_EQ(FindBitmapResource(nId), nullptr);
    EXPECT_EQ(SizeofBitmapResource(nId), 0u);
  }
}

TEST(Resources, TheLogoIsAPackedSixteenColourBitmap) {
  Attached logo(IDB_LOGO);
  ASSERT_TRUE(logo.Ok());
  const platform::BITMAPINFOHEADER& header = *logo->m_pHeader;
  EXPECT_EQ(logo->GetPixelSize(), (platform::SIZE{32, 33}));
  EXPECT_EQ(header.biPlanes, 1);
  EXPECT_EQ(header.biBitCount, 4);
  EXPECT_EQ(header.biCompression, 0u);
  // A row of 32 four-bit pixels takes 16 bytes, and 16 * 33 rows = 528.
  EXPECT_EQ(header.biSizeImage, 528u);
  EXPECT_EQ(logo->m_nImageBytes, 528u);
  EXPECT_EQ(logo->m_nColorEntries, 16);
  // The pixels follow the 40-byte header and 16 colours of 4 bytes: 40 + 64 = 104.
  EXPECT_EQ(logo->m_pBits - reinterpret_cast<const std::uint8_t*>(logo->m_pHeader), 104);
  EXPECT_EQ(SizeofBitmapResource(IDB_LOGO), 104u + 528);
  ASSERT_NE(logo->m_hPal, nullptr);
  EXPECT_EQ(logo->m_hPal->Entries(), std::vector<PALETTEENTRY>(std::begin(kStandard), std::end(kStandard)));
  // Dark blue is stored blue first.
  EXPECT_EQ(logo->m_pColorTable[4 * DarkBlue + 0], 0x80);
  // An entry is stored as blue, green, red and a spare byte, so offset 2 is red. For dark blue,
  // entry 4, that is byte 18 of the table.
  EXPECT_EQ(logo->m_pColorTable[4 * DarkBlue + 2], 0x00);
}

// Checks the picture from the outside in: border, then the square's position, then the field and
// outline, and last the band inside. The later loops use the square's bounds found by the earlier
// one.
TEST(Resources, TheLogoShowsTheBracedPanel) {
  Attached logo(IDB_LOGO);
  ASSERT_TRUE(logo.Ok());
  const auto at = [&](int x, int y) { return PixelAt(*logo, x, y); };
  // i serves as a column for the horizontal edges and as a row for the vertical ones, which works
  // because the panel above the white row is 32 x 32.
  for (int i = 0; i < 32; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(at(i, 32), kStandard[White]);  // the 33rd, bottom row
    for (int nEdge : {0, 1, 30, 31}) {       // the 2-pixel red border
      EXPECT_EQ(at(i, nEdge), kStandard[Red]);
      EXPECT_EQ(at(nEdge, i), kStandard[Red]);
    }
  }
  // The square: a 19 x 19 dark blue outline on the yellow field.
  int nLeft = 32, nTop = 33, nRight = -1, nBottom = -1;
  // Grows a bounding box over the dark blue pixels. The bounds start inverted, so without a dark
  // blue pixel the width comes out as -1 - 32 + 1 = -32 and the size check below stops the test.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (at(x, y) == kStandard[DarkBlue]) {
        nLeft = std::min(nLeft, x), nRight = std::max(nRight, x);
        nTop = std::min(nTop, y), nBottom = std::max(nBottom, y);
      }
  ASSERT_EQ(nRight - nLeft + 1, 19);
  ASSERT_EQ(nBottom - nTop + 1, 19);
  // The red border takes pixels 0, 1, 30 and 31. Bounds from 3 to 28 leave at least one yellow
  // pixel, 2 or 29, between it and the square.
  EXPECT_GE(nLeft, 3);
  EXPECT_GE(nTop, 3);
  EXPECT_LE(nRight, 28);
  EXPECT_LE(nBottom, 28);
  for (int y = 2; y < 30; ++y)
    for (int x = 2; x < 30; ++x) {
      const bool bInside = x >= nLeft && x <= nRight && y >= nTop && y <= nBottom;
      // A pixel inside the square but off its outline gets no check in this loop; the band loop
      // further down covers those.
      const bool bOutline = bInside && (x == nLeft || x == nRight || y == nTop || y == nBottom);
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      if (!bInside) {
        EXPECT_EQ(at(x, y), kStandard[Yellow]);
      } else if (bOutline) {
        EXPECT_EQ(at(x, y), kStandard[DarkBlue]);
      }
    }
  // Inside, cyan crossed by a blue band about 4 pixels wide that climbs from
  // the lower left to the upper right corner.
  int nPrevious = -1;
  // Walks the interior rows upwards, so that a band climbing to the right shows as a first blue
  // column that stays or grows from row to row.
  for (int y = nBottom - 1; y > nTop; --y) {
    SCOPED_TRACE(y);
    int nFirst = -1, nBlue = 0;
    for (int x = nLeft + 1; x < nRight; ++x) {
      const PALETTEENTRY c = at(x, y);
      EXPECT_TRUE(c == kStandard[Cyan] || c == kStandard[Blue]);
      if (c == kStandard[Blue]) {
        if (nFirst < 0) nFirst = x;
        ++nBlue;
      }
    }
    // Two pixels are allowed as well as four or five, since the square's corners cut the band
    // short in the end rows.
    EXPECT_GE(nBlue, 2);
    EXPECT_LE(nBlue, 5);
    // The start value -1 lets the first row pass. A row without blue would also leave nFirst at
    // -1, which the lower bound on nBlue catches.
    EXPECT_GE(nFirst, nPrevious);
    nPrevious = nFirst;
  }
  EXPECT_EQ(at(nLeft + 1, nBottom - 1), kStandard[Blue]);
  EXPECT_EQ(at(nRight - 1, nTop + 1), kStandard[Blue]);
  EXPECT_EQ(at(nLeft + 1, nTop + 1), kStandard[Cyan]);
  EXPECT_EQ(at(nRight - 1, nBottom - 1), kStandard[Cyan]);
}

TEST(Resources, TheFormulationFigureIsA24BitBitmapWithoutPalette) {
  Attached figure(IDB_FORMULATION);
  ASSERT_TRUE(figure.Ok());
  const platform::BITMAPINFOHEADER& header = *figure->m_pHeader;
  EXPECT_EQ(figure->GetPixelSize(), (platform::SIZE{520, 510}));
  EXPECT_EQ(header.biBitCount, 24);
  EXPECT_EQ(header.biCompression, 0u);
  // 520 pixels of 3 bytes make 1560 bytes, already a multiple of four, so rows carry no padding:
  // 1560 * 510 = 795600.
  EXPECT_EQ(header.biSizeImage, 795600u);
  // 3780 pixels per metre is 96 per inch: 96 / 0.0254 = 3779.5, rounded up.
  EXPECT_EQ(header.biXPelsPerMeter, 3780);
  EXPECT_EQ(header.biYPelsPerMeter, 3780);
  EXPECT_EQ(header.biClrUsed, 0u);
  EXPECT_EQ(figure->m_nImageBytes, 795600u);
  EXPECT_EQ(figure->m_nColorEntries, 0);
  EXPECT_EQ(figure->m_hPal, nullptr);
  // With no colour table the pixels begin where the table would, directly after the 40-byte
  // header.
  EXPECT_EQ(figure->m_pBits, figure->m_pColorTable);
  EXPECT_EQ(figure->m_pBits - reinterpret_cast<const std::uint8_t*>(figure->m_pHeader), 40);
  EXPECT_EQ(SizeofBitmapResource(IDB_FORMULATION), 40u + 795600);

  testutil::PaletteSurface dc;
  EXPECT_EQ(figure->SelectAndRealizePalette(dc, false), 0u);
  // Twelve page units per pixel give 6240 x 6120. The height is negative because y falls towards
  // the foot of the page.
  EXPECT_TRUE(figure->DrawStretched(dc, {950, -4100}, {12 * 520, -12 * 510}));
  // A bitmap without a palette must be drawn without selecting one into the surface.
  EXPECT_TRUE(dc.m_selections.empty());
  ASSERT_EQ(dc.m_stretches.size(), 1u);

  // Black on white: the corners are white, and there is ink.
  const std::uint8_t* p = figure->m_pBits;
  // Offsets 0 and 1557 are the first and last pixels of the bottom row (1560 - 3), and 795597 is
  // the last of the top row. The bytes ANDed together give 0xFF only if all three are 0xFF.
  for (std::size_t nAt : {std::size_t{0}, std::size_t{1557}, std::size_t{795600 - 3}})
    EXPECT_EQ(p[nAt] & p[nAt + 1] & p[nAt + 2], 0xFF);
  std::size_t nDark = 0;
  // A plain step of three bytes stays on pixel boundaries through the image because its rows have
  // no padding.
  for (std::size_t i = 0; i + 2 < 795600; i += 3)
    if (p[i] < 0x40 && p[i + 1] < 0x40 && p[i + 2] < 0x40) ++nDark;
  EXPECT_GT(nDark, 5000u);
}

// 176 pixels are eleven images of 16. The first ten are judged loosely, by colour counts, and the
// last pixel by pixel; the palette differs from the logo's in the order of its two greys.
TEST(Resources, TheToolbarHoldsElevenButtonImagesOnLightGrey) {
  Attached toolbar(IDB_TOOLBAR);
  ASSERT_TRUE(toolbar.Ok());
  const platform::BITMAPINFOHEADER& header = *toolbar->m_pHeader;
  EXPECT_EQ(toolbar->GetPixelSize(), (platform::SIZE{176, 15}));
  EXPECT_EQ(header.biBitCount, 4);
  EXPECT_EQ(header.biCompression, 0u);
  EXPECT_EQ(toolbar->m_nImageBytes, 88u * 15);
  ASSERT_EQ(toolbar->m_nColorEntries, 16);
  std::vector<PALETTEENTRY> expected(std::begin(kStandard), std::end(kStandard));
  std::swap(expected[7], expected[8]);  // dark grey before light grey
  EXPECT_EQ(toolbar->m_hPal->Entries(), expected);

  const auto at = [&](int x, int y) { return PixelAt(*toolbar, x, y); };
  for (int nImage = 0; nImage < 10; ++nImage) {
    SCOPED_TRACE(nImage);
    // Colours are packed into one number because a set needs ordered keys: yellow becomes
    // 0xFFFF00.
    std::set<std::uint32_t> colours;
    int nFace = 0;
    for (int y = 0; y < 15; ++y)
      for (int x = 16 * nImage; x < 16 * nImage + 16; ++x) {
        const PALETTEENTRY c = at(x, y);
        colours.insert(std::uint32_t(c.peRed) << 16 | std::uint32_t(c.peGreen) << 8 | c.peBlue);
        if (c == kStandard[LightGrey]) ++nFace;
      }
    EXPECT_GE(colours.size(), 2u);  // something is drawn
    EXPECT_GE(nFace, 40);           // on the button face
    // An image has 16 * 15 = 240 pixels, so at most 210 may be face colour and at least 30 must
    // belong to the drawing.
    EXPECT_LE(nFace, 16 * 15 - 30);
  }
  // The last one, the panel emblem: a red frame, a yellow field, and a dark
  // red diagonal two pixels wide from the lower left to the upper right.
  const int x0 = 160;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(at(x0 + i, 0), kStandard[Red]);
    EXPECT_EQ(at(x0 + i, 14), kStandard[Red]);
  }
  for (int y = 0; y < 15; ++y) {
    EXPECT_EQ(at(x0, y), kStandard[Red]);
    EXPECT_EQ(at(x0 + 15, y), kStandard[Red]);
  }
  for (int x = 1; x < 15; ++x) {
    SCOPED_TRACE(x);
    std::vector<int> rows;
    for (int y = 1; y < 14; ++y) {
      const PALETTEENTRY c = at(x0 + x, y);
      EXPECT_TRUE(c == kStandard[Yellow] || c == kStandard[DarkRed]);
      if (c == kStandard[DarkRed]) rows.push_back(y);
    }
    ASSERT_GE(rows.size(), 1u);
    EXPECT_LE(rows.size(), 2u);
    // Lower at the left, higher at the right.
    const double yExpected = 13.5 - (x - 0.5) * 13.0 / 14.0;
    // Rows were collected from the top down, so front() is the upper pixel of the diagonal. The
    // expected line falls from about 13.04 at x = 1 to 0.96 at x = 14, and one row of deviation is
    // allowed.
    EXPECT_LE(std::abs(rows.front() - yExpected), 1.0);
  }
}

// The 16-colour images of an .ico file, as (width, height, header offset).
struct IconEntry {
  // Width, height and colour count are single bytes in the file, widened to int here.
  int nWidth, nHeight, nColours;
  // nOffset counts from the start of the file, not from the end of the directory.
  std::uint32_t nBytes, nOffset;
};
// Reads the directory: a 6-byte header (zero, type 1 for icons, count) and then 16 bytes per
// image, so image 1 starts at byte 22. Returns an empty list if the header is short or not an
// icon's.
std::vector<IconEntry> IconEntries(std::span<const std::uint8_t> ico) {
  const auto le16 = [&](std::size_t n) { return ico[n] | ico[n + 1] << 8; };
  // The upper half is made unsigned before the shift, so a set top bit does not run into an int's
  // sign.
  const auto le32 = [&](std::size_t n) { return std::uint32_t(le16(n)) | std::uint32_t(le16(n + 2)) << 16; };
  std::vector<IconEntry> entries;
  // The size test comes first and short-circuits, so the header is not read from a span shorter
  // than six bytes.
  if (ico.size() < 6 || le16(0) != 0 || le16(2) != 1) return entries;
  for (int i = 0; i < le16(4); ++i) {
    const std::size_t n = 6 + 16 * static_cast<std::size_t>(i);
    entries.push_back({ico[n], ico[n + 1], ico[n + 2], le32(n + 8), le32(n + 12)});
  }
  return entries;
}

TEST(Resources, BothIconsHoldSixteenColourImagesOf32And16) {
  for (int nId : {IDR_MAINFRAME, IDI_DOCUMENT}) {
    SCOPED_TRACE(nId);
    const std::span<const std::uint8_t> ico = FindIconResource(nId);
    const std::vector<IconEntry> entries = IconEntries(ico);
    ASSERT_EQ(entries.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      const int nSize = i == 0 ? 32 : 16;
      EXPECT_EQ(entries[i].nWidth, nSize);
      EXPECT_EQ(entries[i].nHeight, nSize);
      EXPECT_EQ(entries[i].nColours, 16);
      // Added in 64 bits, because the sum of two 32-bit values could wrap and pass wrongly.
      ASSERT_LE(std::uint64_t(entries[i].nOffset) + entries[i].nBytes, ico.size());
      platform::BITMAPINFOHEADER header;
      // Copied out rather than cast, since an image's offset in the file need not suit the
      // header's alignment.
      std::memcpy(&header, ico.data() + entries[i].nOffset, sizeof header);
      EXPECT_EQ(header.biSize, 40u);
      EXPECT_EQ(header.biWidth, nSize);
      EXPECT_EQ(header.biHeight, 2 * nSize);  // the colours, then the mask
      EXPECT_EQ(header.biBitCount, 4);
      const std::uint32_t nColourRow = (nSize * 4 + 31) / 32 * 4, nMaskRow = (nSize + 31) / 32 * 4;
      // At 32 pixels: 40 + 64 + (16 + 4) * 32 = 744 bytes. At 16 pixels: 40 + 64 + (8 + 4) * 16 =
      // 296.
      EXPECT_EQ(entries[i].nBytes, 40 + 64 + (nColourRow + nMaskRow) * std::uint32_t(nSize));
    }
  }
  EXPECT_TRUE(FindIconResource(IDB_LOGO).empty());
  EXPECT_TRUE(FindIconResource(0).empty());
}

TEST(Resources, TheProgramIconAt32IsTheLogosEmblem) {
  const std::span<const std::uint8_t> ico = FindIconResource(IDR_MAINFRAME);
  // at(0) throws if the directory could not be read, which fails the test instead of reading past
  // an empty list.
  const IconEntry entry = IconEntries(ico).at(0);
  ASSERT_EQ(entry.nWidth, 32);
  // The icon is 32 rows bottom-up, the logo 33 with its white row at the
  // bottom: the icon's rows are the logo's upper 32, pixel for pixel.
  const std::uint8_t* pIconPixels = ico.data() + entry.nOffset + 40 + 64;
  const auto* pLogo = static_cast<const std::uint8_t*>(FindBitmapResource(IDB_LOGO));
  // The logo's white bottom row is stored first, so 16 bytes are skipped after its 104 bytes of
  // header and colours; 16 * 32 = 512 bytes are then compared.
  EXPECT_EQ(std::memcmp(pIconPixels, pLogo + 104 + 16, 16 * 32), 0);
  EXPECT_EQ(std::memcmp(ico.data() + entry.nOffset + 40, pLogo + 40, 64), 0);  // the same colours
  // Every pixel shows: the mask is all clear.
  const std::uint8_t* pMask = pIconPixels + 16 * 32;
  // A one-bit mask row of 32 pixels takes 4 bytes, 128 in all, and a clear bit means the pixel is
  // drawn.
  for (int i = 0; i < 4 * 32; ++i) EXPECT_EQ(pMask[i], 0) << i;
}

TEST(Resources, TheProgramIconAt16IsThePanelEmblemASquare) {
  const std::span<const std::uint8_t> ico = FindIconResource(IDR_MAINFRAME);
  const IconEntry entry = IconEntries(ico).at(1);
  ASSERT_EQ(entry.nWidth, 16);
  const std::uint8_t* pTable = ico.data() + entry.nOffset + 40;
  const std::uint8_t* pPixels = pTable + 64;
  const auto at = [&](int x, int y) {
    // Rows of 16 four-bit pixels take 8 bytes and are stored bottom-up, so y = 0 is the row at
    // byte 120.
    const std::uint8_t byte = pPixels[(15 - y) * 8 + x / 2];
    const std::uint8_t* pQuad = pTable + 4 * (x % 2 == 0 ? byte >> 4 : byte & 0x0F);
    // The table stores blue, green, red; the order is turned round to match PALETTEENTRY.
    return PALETTEENTRY{pQuad[2], pQuad[1], pQuad[0], 0};
  };
  // The toolbar's emblem with one more row of yellow field: the red frame
  // goes round all 16 x 16 pixels.
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(at(i, 0), kStandard[Red]);
    EXPECT_EQ(at(i, 15), kStandard[Red]);
    EXPECT_EQ(at(0, i), kStandard[Red]);
    EXPECT_EQ(at(15, i), kStandard[Red]);
  }
  // 16 lies below the lowest row, so the first column passes the climbing check whatever its
  // height.
  int nPrevious = 16;
  for (int x = 1; x < 15; ++x) {
    SCOPED_TRACE(x);
    int nTop = -1;
    // Scanning upwards and overwriting leaves nTop at the highest dark red pixel, or at -1 if the
    // column has none.
    for (int y = 14; y >= 1; --y) {
      const PALETTEENTRY c = at(x, y);
      EXPECT_TRUE(c == kStandard[Yellow] || c == kStandard[DarkRed]);
      if (c == kStandard[DarkRed]) nTop = y;
    }
    ASSERT_GE(nTop, 1);
    EXPECT_LE(nTop, nPrevious);  // climbing to the right
    nPrevious = nTop;
  }
  EXPECT_EQ(at(1, 14), kStandard[DarkRed]);
  EXPECT_EQ(at(14, 1), kStandard[DarkRed]);
  EXPECT_EQ(at(1, 1), kStandard[Yellow]);
  EXPECT_EQ(at(14, 14), kStandard[Yellow]);
}

TEST(Resources, TheDocumentIconStandsOnATransparentBackground) {
  const std::span<const std::uint8_t> ico = FindIconResource(IDI_DOCUMENT);
  for (const IconEntry& entry : IconEntries(ico)) {
    SCOPED_TRACE(entry.nWidth);
    const std::uint32_t nColourRow = (entry.nWidth * 4 + 31) / 32 * 4;
    // The mask follows header, colours and pixels: at size 32 it starts 40 + 64 + 512 = 616 bytes
    // into the image.
    const std::uint8_t* pMask = ico.data() + entry.nOffset + 40 + 64 + nColourRow * std::uint32_t(entry.nHeight);
    const std::uint32_t nMaskRow = (entry.nWidth + 31) / 32 * 4;
    const auto transparent = [&](int x, int y) {
      // A set mask bit means transparent, and the top bit of a byte is the leftmost of its eight
      // pixels: x = 10 tests bit 0x20 of byte 1.
      return (pMask[std::uint32_t(entry.nHeight - 1 - y) * nMaskRow + std::uint32_t(x / 8)] & (0x80 >> (x % 8))) != 0;
    };
    const int n = entry.nWidth;
    EXPECT_TRUE(transparent(n - 1, 0));     // the folded corner
    EXPECT_FALSE(transparent(n / 2, n / 2));  // the page
    int nClear = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) nClear += transparent(x, y);
    EXPECT_GT(nClear, 4);
  }
}

TEST(Resources, IconImagesArePngFilesOfEverySize) {
  const std::vector<int> sizes(IconImageSizes().begin(), IconImageSizes().end());
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 128, 256}));
  const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (int nId : {IDR_MAINFRAME, IDI_DOCUMENT}) {
    for (int nSize : sizes) {
      SCOPED_TRACE(testing::Message() << nId << " at " << nSize);
      const std::span<const std::uint8_t> png = FindIconImage(nId, nSize);
      // 33 bytes are the 8-byte signature plus the whole first chunk: length 4, type 4, data 13
      // and checksum 4.
      ASSERT_GT(png.size(), 33u);
      EXPECT_EQ(std::memcmp(png.data(), kSignature, 8), 0);
      EXPECT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
      // PNG numbers are stored with the high byte first, unlike those in the bitmaps and .ico
      // files.
      const auto be32 = [&](std::size_t n) {
        return std::uint32_t(png[n]) << 24 | std::uint32_t(png[n + 1]) << 16 | std::uint32_t(png[n + 2]) << 8 |
               png[n + 3];
      };
      // The first chunk's data begins at byte 16 with the width, followed by the height at byte
      // 20.
      EXPECT_EQ(be32(16), std::uint32_t(nSize));
      EXPECT_EQ(be32(20), std::uint32_t(nSize));
    }
    // A size that is not in the list gives an empty span; the nearest size is not offered instead.
    EXPECT_TRUE(FindIconImage(nId, 24).empty());
    EXPECT_TRUE(FindIconImage(nId, 0).empty());
  }
  EXPECT_TRUE(FindIconImage(IDB_FORMULATION, 32).empty());
}

}  // namespace
