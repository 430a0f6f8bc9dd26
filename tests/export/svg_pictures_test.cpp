// The pictures an SVG sheet embeds: PNG files that a PNG decoder reads back
// to exactly the pixels the sheet draws, small enough that the page's
// drawing, not its pictures, makes up the file.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/hang_guard.h"
#include "graphics/gdi.h"
#include "formats/png_encoder.h"
#include "graphics/qt/painter_surface.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "tests/dib/bitmap_builder.h"
#include "tests/temp_dir.h"

namespace {

using platform::BITMAPINFOHEADER;
using testutil::BitmapShape;

// Every pixel of a against b; the first few that differ are named.
testing::AssertionResult SamePixels(const QImage& a, const QImage& b) {
  if (a.isNull() || b.isNull()) return testing::AssertionFailure() << "a picture did not decode";
  if (a.size() != b.size())
    return testing::AssertionFailure() << a.width() << " x " << a.height() << " against " << b.width() << " x "
                                       << b.height();
  int nDiffering = 0;
  testing::AssertionResult result = testing::AssertionFailure();
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (qRed(p) == qRed(q) && qGreen(p) == qGreen(q) && qBlue(p) == qBlue(q)) continue;
      if (++nDiffering <= 5)
        result << "(" << x << ", " << y << "): " << std::hex << (p & 0xFFFFFF) << " against " << (q & 0xFFFFFF)
               << std::dec << "\n";
    }
  if (nDiffering == 0) return testing::AssertionSuccess();
  return result << nDiffering << " pixels differ";
}

QImage DecodePng(const std::string& png) {
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
  return image;
}

struct PixelCase {
  const char* pszName;
  BitmapShape shape;
};

class PngPixels : public testing::TestWithParam<PixelCase> {};

TEST_P(PngPixels, DecodeToWhatTheSheetDraws) {
  BitmapShape shape = GetParam().shape;
  const std::size_t nStride = (static_cast<std::size_t>(shape.nWidth) * shape.nBitCount + 31) / 32 * 4;
  shape.nPixelBytes = nStride * static_cast<std::size_t>(std::abs(shape.nHeight));
  const testutil::PackedBitmap bitmap(shape);
  const auto* pInfo = static_cast<const BITMAPINFOHEADER*>(bitmap.Data());
  const void* pBits = bitmap.Bytes() + 40 + 4 * shape.nColorEntries;
  const std::string png = platform::PackedDibToPng(pInfo, pBits);
  EXPECT_TRUE(SamePixels(DecodePng(png), platform::DibToImage(pInfo, pBits)));
  if (shape.nBitCount > 8) return;
  // A strict decoder refuses an index past PLTE, where Qt's draws black:
  // the palette reaches every index a pixel holds, the last pixel's too.
  const auto* pBytes = static_cast<const std::uint8_t*>(pBits);
  unsigned nMaxIndex = 0;
  for (int y = 0; y < std::abs(shape.nHeight); ++y)
    for (int x = 0; x < shape.nWidth; ++x) {
      const std::size_t nBit = static_cast<std::size_t>(x) * shape.nBitCount;
      const unsigned nByte = pBytes[nStride * static_cast<std::size_t>(y) + nBit / 8];
      const unsigned nIndex = (nByte >> (8 - shape.nBitCount - nBit % 8)) & ((1u << shape.nBitCount) - 1);
      nMaxIndex = std::max(nMaxIndex, nIndex);
    }
  const std::size_t nPlte = png.find("PLTE");
  ASSERT_NE(nPlte, std::string::npos);
  std::size_t nLength = 0;
  for (std::size_t i = nPlte - 4; i < nPlte; ++i) nLength = nLength * 256 + static_cast<unsigned char>(png[i]);
  EXPECT_GE(nLength / 3, nMaxIndex + 1);
}

// Byte i of the pixels is i and colour i is (3i, 2i, i): every pixel of a
// row differs from its neighbours, and each kind has several colours.
INSTANTIATE_TEST_SUITE_P(
    Bitmaps, PngPixels,
    testing::Values(PixelCase{"OneBitOddWidth", {40, 13, 5, 1, 0, 0, 2, 0}},
                    PixelCase{"FourBitsOddWidth", {40, 7, 5, 4, 0, 0, 16, 0}},
                    PixelCase{"EightBits", {40, 16, 16, 8, 0, 0, 256, 0}},
                    PixelCase{"IndicesPastTheTable", {40, 6, 4, 8, 0, 5, 5, 0}},
                    PixelCase{"FourBitsPastTheTable", {40, 8, 2, 4, 0, 3, 3, 0}},
                    PixelCase{"TableLongerThanTheBitsReach", {40, 5, 3, 4, 0, 20, 20, 0}},
                    PixelCase{"SixteenBits", {40, 5, 4, 16, 0, 0, 0, 0}},
                    PixelCase{"TwentyFourBitsOddWidth", {40, 5, 4, 24, 0, 0, 0, 0}},
                    PixelCase{"ThirtyTwoBits", {40, 5, 4, 32, 0, 0, 0, 0}},
                    PixelCase{"TopDown", {40, 5, -4, 24, 0, 0, 0, 0}},
                    PixelCase{"TopDownPalette", {40, 7, -3, 4, 0, 0, 16, 0}}),
    [](const testing::TestParamInfo<PixelCase>& param) { return std::string(param.param.pszName); });

struct EmbeddedImage {
  std::string strAttributes;  // everything before href
  QImage image;
};

// The <image> elements of an SVG document, their pictures decoded.
std::vector<EmbeddedImage> EmbeddedImages(const std::string& strSvg) {
  static const std::string kHref = "href=\"data:image/png;base64,";
  std::vector<EmbeddedImage> images;
  for (std::size_t nAt = strSvg.find("<image "); nAt != std::string::npos; nAt = strSvg.find("<image ", nAt + 1)) {
    const std::size_t nHref = strSvg.find(kHref, nAt);
    const std::size_t nEnd = strSvg.find("/>", nAt);
    EmbeddedImage embedded;
    if (nHref == std::string::npos || nHref > nEnd) {
      embedded.strAttributes = strSvg.substr(nAt, nEnd - nAt);
      images.push_back(embedded);
      continue;
    }
    embedded.strAttributes = strSvg.substr(nAt, nHref - nAt);
    const std::size_t nData = nHref + kHref.size();
    const std::size_t nQuote = strSvg.find('"', nData);
    const QByteArray png = QByteArray::fromBase64(QByteArray(strSvg.data() + nData, static_cast<qsizetype>(nQuote - nData)));
    embedded.image.loadFromData(png, "PNG");
    images.push_back(embedded);
  }
  return images;
}

QImage ResourcePicture(int nId) {
  const auto* pInfo = static_cast<const BITMAPINFOHEADER*>(FindBitmapResource(nId));
  const std::size_t nColors = pInfo->biBitCount > 8 ? 0 : pInfo->biClrUsed != 0 ? pInfo->biClrUsed : 1u << pInfo->biBitCount;
  return platform::DibToImage(pInfo, reinterpret_cast<const std::uint8_t*>(pInfo) + pInfo->biSize + 4 * nColors);
}

// `korvane --export sheet.svg`: the logo and the figure as PNG, pixel for
// pixel the bitmaps the program holds (as the sheet draws them, and as a BMP
// reader reads the committed files), stretched unsmoothed, the whole file at
// most 150 KB.
TEST(SvgPictures, AreTheBitmapsPixelForPixelInASmallFile) {
  testutil::TempDir dir;
  const auto svg = dir.Path() / "sheet.svg";
  QProcess process;
  process.start(QStringLiteral(KORVANE_EXECUTABLE), {QStringLiteral("--export"), QString::fromStdString(svg.string())});
  ASSERT_TRUE(process.waitForFinished(testutil::kHangGuardMs));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const std::string strSvg = testutil::TempDir::Read(svg);
  EXPECT_LE(strSvg.size(), 150'000u);

  const std::vector<EmbeddedImage> images = EmbeddedImages(strSvg);
  ASSERT_EQ(images.size(), 2u);
  struct Expected {
    int nId;
    const char* pszFile;
    const char* pszPlace;
  };
  // The title block's logo first, then the formulation figure.
  const Expected expected[] = {
      {IDB_LOGO, KORVANE_RES_DIR "/logo.bmp", "<image x=\"900\" y=\"650\" width=\"480\" height=\"495\" "},
      {IDB_FORMULATION, KORVANE_RES_DIR "/formulation.bmp", "<image x=\"950\" y=\"4100\" width=\"6240\" height=\"6120\" "},
  };
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(expected[i].pszFile);
    const EmbeddedImage& embedded = images[i];
    EXPECT_EQ(embedded.strAttributes.rfind(expected[i].pszPlace, 0), 0u) << embedded.strAttributes;
    EXPECT_NE(embedded.strAttributes.find("image-rendering=\"pixelated\""), std::string::npos);
    EXPECT_NE(embedded.strAttributes.find("style=\"image-rendering:pixelated\""), std::string::npos);
    EXPECT_TRUE(SamePixels(embedded.image, ResourcePicture(expected[i].nId)));
    EXPECT_TRUE(SamePixels(embedded.image, QImage(QString::fromLatin1(expected[i].pszFile), "BMP")));
  }
}

}  // namespace
