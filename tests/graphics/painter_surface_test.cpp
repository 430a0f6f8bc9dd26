#include "graphics/qt/painter_surface.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <array>
#include <vector>

#include "graphics/qt/unicode_symbol_face.h"
#include "sheet/sheet_objects.h"

namespace {

using platform::PageMapping;
using platform::PainterSurface;

// A white image on which one pixel is one page unit (1000 dpi), y up from its top.
QImage UnitImage(int nWidth, int nHeight) {
  QImage image(nWidth, nHeight, QImage::Format_RGB32);
  image.setDotsPerMeterX(39370);
  image.setDotsPerMeterY(39370);
  image.fill(Qt::white);
  return image;
}

bool IsWhite(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(255, 255, 255); }

TEST(PainterSurface, FontCellsHaveTheAskedHeightWhateverTheFace) {
  struct Case {
    platform::FontDesc desc;
    const char* pszFamily;
  };
  using namespace platform;
  const std::vector<Case> cases = {
      {SheetFontDesc(260, 400, ANSI_CHARSET, FF_SWISS, "Arial"), "Liberation Sans"},
      {SheetFontDesc(170, 400, ANSI_CHARSET, FF_SCRIPT, "Script"), "Z003"},
      // Standard Symbols PS with its signs under their code points.
      {SheetFontDesc(120, 400, SYMBOL_CHARSET, FF_ROMAN, nullptr), "Korvane Symbols"},
      {SheetFontDesc(150, 450, ANSI_CHARSET, FF_SWISS, "Arial"), "Liberation Sans"},
      {SheetFontDesc(180, 400, ANSI_CHARSET, FF_SWISS, "Arial"), "Liberation Sans"},
      {SheetFontDesc(75, 400, ANSI_CHARSET, FF_SWISS, "Arial"), "Liberation Sans"},
  };
  QImage device = UnitImage(1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszFamily);
    for (double dDpi : {96.0, 300.0, 1000.0}) {
      const double dCell = c.desc.nHeight * dDpi / 1000.0;
      const QFont font = MakeCellFont(c.desc, dCell, device.logicalDpiY());
      const QFontMetricsF metrics(font, &device);
      EXPECT_NEAR(metrics.ascent() + metrics.descent(), dCell, std::max(1.0, dCell * 0.01)) << dDpi;
      EXPECT_TRUE(QFontInfo(font).family().startsWith(QString::fromLatin1(c.pszFamily)))
          << QFontInfo(font).family().toStdString();
      EXPECT_EQ(font.weight(), c.desc.nWeight);
    }
  }
  EXPECT_TRUE(platform::HaveSymbolFace());
}

// The diameter sign is drawn from U+03C6, so that a PDF's text says φ: with
// the installed face's own glyph, the same pixels as its letter code "f".
TEST(PainterSurface, SymbolSignsComeFromTheirCodePointsWithTheInstalledGlyphs) {
  const QString strFamily = platform::UnicodeSymbolFamily();
  ASSERT_EQ(strFamily, QStringLiteral("Korvane Symbols"));
  EXPECT_EQ(platform::UnicodeSymbolText("fpD"), QStringLiteral("\u03C6\u03C0\u0394"));
  EXPECT_EQ(platform::UnicodeSymbolText("f\n\tp"), QStringLiteral("\u03C6  \u03C0"));
  for (const int nPixels : {8, 12, 17, 23, 40, 120}) {
    SCOPED_TRACE(nPixels);
    QFont installed(QStringLiteral("Standard Symbols PS"));
    QFont unicode(strFamily);
    for (QFont* pFont : {&installed, &unicode}) {
      pFont->setPixelSize(nPixels);
      pFont->setKerning(false);
    }
    // Nothing in the new face answers to the letters: a PDF cannot name a
    // sign by one.
    EXPECT_EQ(QRawFont::fromFont(unicode).glyphIndexesForString(QStringLiteral("f")).value(0), 0u);
    const auto draw = [nPixels](const QFont& font, const QString& strText) {
      QImage image(4 * nPixels, 2 * nPixels, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      painter.setFont(font);
      painter.setPen(Qt::black);
      painter.drawText(QPointF(2, 1.5 * nPixels), strText);
      return image;
    };
    const QImage letters = draw(installed, QStringLiteral("fpD"));
    EXPECT_TRUE(letters != draw(installed, QStringLiteral("   ")));
    EXPECT_TRUE(letters == draw(unicode, QStringLiteral("\u03C6\u03C0\u0394")));
  }
}

TEST(PainterSurface, MapsThePageWithYUpAndTheOffset) {
  const PageMapping screen{96, 96, 10, 20};
  EXPECT_EQ(screen.LPtoDP(platform::POINT{750, -500}), (platform::POINT{72 - 10, 48 - 20}));
  EXPECT_EQ(screen.LPtoDP(platform::POINT{8000, -11000}), (platform::POINT{768 - 10, 1056 - 20}));
  EXPECT_EQ(screen.LPtoDP(platform::POINT{0, 500}), (platform::POINT{-10, -48 - 20}));
  const PageMapping print{600, 600, 0, 0};
  EXPECT_EQ(print.LPtoDP(platform::RECT{4816, -2000, 6483, -2832}), (platform::RECT{2890, 1200, 3890, 1699}));
}

TEST(PainterSurface, TextPaintsItsCellWhiteOverWhatIsUnderIt) {
  QImage image = UnitImage(400, 200);
  {
    QPainter painter(&image);
    PainterSurface dc(painter, PageMapping{1000, 1000, 0, 0});
    // A black line through where the text will go.
    dc.MoveTo(0, -50);
    dc.LineTo(400, -50);
    const platform::HFONT hFont = dc.CreateFont(SheetFontDesc(100, 400, platform::ANSI_CHARSET, platform::FF_SWISS, "Arial"));
    dc.SelectObject(hFont);
    dc.TextOut(100, -10, "....");  // dots sit low: the line's height stays clear of glyphs
    dc.SelectObject(static_cast<platform::HFONT>(platform::GetStockObject(platform::SYSTEM_FONT)));
    dc.DeleteObject(hFont);
  }
  EXPECT_FALSE(IsWhite(image, 50, 50));  // the line left of the text
  EXPECT_TRUE(IsWhite(image, 105, 50));  // covered by the cell
  EXPECT_FALSE(IsWhite(image, 350, 50));  // right of the text again
}

TEST(PainterSurface, LinesAreOnePixelAndRectanglesExcludeTheirFarEdges) {
  QImage image = UnitImage(100, 100);
  {
    QPainter painter(&image);
    PainterSurface dc(painter, PageMapping{1000, 1000, 0, 0});
    const platform::HPEN hPen = dc.CreatePen(platform::PS_SOLID, 1, platform::RGB(0, 0, 255));
    dc.SelectObject(hPen);
    dc.SelectStockObject(platform::WHITE_BRUSH);
    dc.Rectangle(10, -10, 50, -30);
    dc.SelectObject(static_cast<platform::HPEN>(platform::GetStockObject(platform::BLACK_PEN)));
    dc.DeleteObject(hPen);
  }
  const QRgb blue = qRgb(0, 0, 255);
  EXPECT_EQ(image.pixel(10, 10), blue);
  EXPECT_EQ(image.pixel(49, 29), blue);
  EXPECT_EQ(image.pixel(30, 10), blue);
  EXPECT_TRUE(IsWhite(image, 50, 20));  // right edge excluded
  EXPECT_TRUE(IsWhite(image, 30, 30));  // bottom edge excluded
  EXPECT_TRUE(IsWhite(image, 30, 20));  // white inside
  EXPECT_TRUE(IsWhite(image, 30, 11));  // one pixel wide
}

TEST(PainterSurface, StretchesBitmapsUnsmoothedAndUprightWithANegativeHeight) {
  // A 2 x 2, 24-bit, bottom-up bitmap: bottom row red, green; top row blue, white.
  struct alignas(4) Dib {
    platform::BITMAPINFOHEADER header;
    std::array<std::uint8_t, 16> bits;
  } dib{{40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0},
        {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}};
  QImage image = UnitImage(100, 100);
  {
    QPainter painter(&image);
    PainterSurface dc(painter, PageMapping{1000, 1000, 0, 0});
    dc.SetStretchBltMode(platform::COLORONCOLOR);
    dc.StretchDIBits(10, -10, 40, -40, 0, 0, 2, 2, dib.bits.data(), &dib.header, platform::DIB_RGB_COLORS,
                     platform::SRCCOPY);
    // A mirrored copy: negative width.
    dc.StretchDIBits(90, -60, -20, -20, 0, 0, 2, 2, dib.bits.data(), &dib.header, platform::DIB_RGB_COLORS,
                     platform::SRCCOPY);
  }
  EXPECT_EQ(image.pixel(15, 15), qRgb(0, 0, 255));     // top left: blue
  EXPECT_EQ(image.pixel(45, 15), qRgb(255, 255, 255)); // top right: white
  EXPECT_EQ(image.pixel(15, 45), qRgb(255, 0, 0));     // bottom left: red
  EXPECT_EQ(image.pixel(45, 45), qRgb(0, 255, 0));     // bottom right: green
  EXPECT_EQ(image.pixel(29, 29), qRgb(0, 0, 255));     // nearest neighbour: no blend at the seams
  EXPECT_EQ(image.pixel(30, 29), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(29, 30), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(85, 65), qRgb(0, 0, 255));     // mirrored: blue on the right
  EXPECT_EQ(image.pixel(75, 75), qRgb(0, 255, 0));     // and green bottom left
}

}  // namespace
