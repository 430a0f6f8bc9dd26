#include "graphics/qt/painter_surface.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/sheet_export.h"
#include "graphics/qt/unicode_symbol_face.h"
#include "model/korvane_doc.h"
#include "sheet/sheet_objects.h"
#include "sheet/sheet_repaint.h"
#include "sheet/summary_page.h"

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

// Pages that share a text cache draw exactly as pages drawn without one,
// for texts met before (the labels) and new ones (the values), and for a
// cache that has been filled and emptied on the way.
TEST(PainterSurface, ATextCacheChangesNoPixel) {
  SheetPictureSet pictures;
  const auto render = [&](const CKorvaneDoc& doc, int nDpi, platform::TextCache* pCache) {
    const platform::PageMapping mapping{static_cast<double>(nDpi), static_cast<double>(nDpi), 0, 0};
    QImage image(kSheetWidth * nDpi / 1000, kSheetHeight * nDpi / 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::PainterSurface dc(painter, mapping, nullptr, pCache);
    DrawSheet(dc, doc, pictures.m_dibLogo, pictures.m_dibFormulation);
    painter.end();
    return image;
  };
  platform::TextCache cache;
  for (int nPage = 0; nPage < 400; ++nPage) {
    CKorvaneDoc doc;
    doc.m_fSideA = static_cast<float>(4 + nPage);
    doc.m_strClient = "Client " + std::to_string(nPage);
    if (nPage >= 2 && nPage < 399) {
      // Pages that fill the cache until it starts over, small and quick.
      render(doc, 12, &cache);
      continue;
    }
    SCOPED_TRACE(nPage);
    EXPECT_EQ(render(doc, 150, &cache), render(doc, 150, nullptr));
  }
}

// Texts held and drawn together draw exactly as texts drawn one by one: on
// a sheet, on a summary page, and where texts lie over each other and over
// lines drawn before and after them (a cell then still paints over what
// was drawn before its text, and nothing drawn after its text).
TEST(PainterSurface, HeldTextsDrawAsTextsDrawnOneByOne) {
  using namespace platform;
  SheetPictureSet pictures;
  const Plate plate{10, 20, 0.375f, 0.8f, 0.3f};
  const std::vector<SummaryLine> lines(kSummaryLinesPerPage, SummaryLine{"P-10001", plate, SizingOf(plate), 42});
  const auto overlapping = [](Surface& dc) {
    const HFONT hFont = dc.CreateFont(SheetFontDesc(150, 450, ANSI_CHARSET, FF_SWISS, "Arial"));
    const HFONT hBefore = dc.SelectObject(hFont);
    dc.TextOut(1000, -1000, "first text");
    dc.TextOut(1300, -1050, "over the first");  // its cell covers part of the first
    dc.TextOut(1000, -1400, "close by");
    dc.SetTextColor(RGB(255, 0, 0));
    dc.TextOut(1650, -1400, "beside");  // near the one before, not over it
    dc.MoveTo(900, -1450);
    dc.LineTo(3000, -1450);  // through the two before
    dc.TextOut(1200, -1420, "over the line");
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(1000, -1800, "last, drawn at the end");
    dc.SelectObject(hBefore);
    dc.DeleteObject(hFont);
  };
  const std::vector<std::function<void(Surface&)>> pages = {
      [&](Surface& dc) { DrawSheet(dc, CKorvaneDoc(), pictures.m_dibLogo, pictures.m_dibFormulation); },
      [&](Surface& dc) { DrawSummaryPage(dc, CKorvaneDoc(), pictures.m_dibLogo, lines, 0, 3); },
      overlapping,
  };
  constexpr int kDpi = 300;
  const auto render = [&](const std::function<void(Surface&)>& draw, bool bHold) {
    const PageMapping mapping{kDpi, kDpi, 0, 0};
    QImage image(kSheetWidth * kDpi / 1000, kSheetHeight * kDpi / 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TextCache cache;
    {
      PainterSurface dc(painter, mapping, nullptr, &cache, bHold);
      draw(dc);
    }
    painter.end();
    return image;
  };
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(render(pages[i], true) == render(pages[i], false));
  }
}

// Texts put together from their characters' glyphs draw exactly as shaped
// ones: in the sheet's faces and in one that joins "fi" into one glyph, for
// texts of characters met before, and for marks, joining and right-to-left
// scripts, invisible controls, characters from a face that stands in, and
// blanks at either end.
TEST(PainterSurface, TextsPutTogetherFromTheirCharactersDrawAsShaped) {
  using namespace platform;
  QImage probe = UnitImage(1, 1);
  QFont ligatures(QStringLiteral("DejaVu Sans"));
  ligatures.setKerning(false);
  QTextLayout layout(QStringLiteral("fi"), ligatures, &probe);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  ASSERT_EQ(QFontInfo(ligatures).family(), QStringLiteral("DejaVu Sans"));
  ASSERT_EQ(line.glyphRuns().value(0).glyphIndexes().size(), 1) << "the face no longer joins fi";

  const std::vector<FontDesc> faces = {
      SheetFontDesc(150, 450, ANSI_CHARSET, FF_SWISS, "Arial"),
      SheetFontDesc(170, FW_NORMAL, ANSI_CHARSET, FF_SCRIPT, "Script"),
      SheetFontDesc(150, FW_NORMAL, ANSI_CHARSET, FF_SWISS, "DejaVu Sans"),
  };
  const std::vector<std::string> words = {
      "fi", "office", "ffl", "ff fl", "  spaced  ", "22 x 1.184", "P-10001", "4.2", "e\xCC\x81t\xC3\xA9",
      "caf\xC3\xA9", "soft\xC2\xADhyphen", "x\xE2\x80\x8Dy", "\xEF\xAC\x81 lig", "\xE6\x97\xA5\xE6\x9C\xAC",
      "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xCF\x86\xCE\xBD",
      "\xD0\x9A\xD0\xB8\xD1\x80", "emoji \xF0\x9F\x98\x80", "\xE2\x80\x9C" "a" "\xE2\x80\x9D \xE2\x80\x94 b\xE2\x80\xA6",
      "A\xCC\x88\xCC\xA3", "12 (ab) 12", "office 22 x 1.184",
  };
  // Each character alone first, so that the words after them can be put
  // together from what the cache has met.
  std::vector<std::string> texts;
  for (const std::string& word : words)
    for (std::size_t i = 0; i < word.size();) {
      std::size_t n = 1;
      while (i + n < word.size() && (static_cast<unsigned char>(word[i + n]) & 0xC0) == 0x80) ++n;
      texts.push_back(word.substr(i, n));
      i += n;
    }
  texts.insert(texts.end(), words.begin(), words.end());
  constexpr int kDpi = 300;
  // With one cache for all the texts, or a new one for each, which shapes it.
  const auto render = [&](const FontDesc& desc, bool bShared) {
    const PageMapping mapping{kDpi, kDpi, 0, 0};
    QImage image(7500 * kDpi / 1000, static_cast<int>(texts.size()) * 200 * kDpi / 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TextCache shared;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      TextCache own;
      PainterSurface dc(painter, mapping, nullptr, bShared ? &shared : &own);
      const HFONT hFont = dc.CreateFont(desc);
      const HFONT hBefore = dc.SelectObject(hFont);
      dc.TextOut(100, -200 * static_cast<int>(i), texts[i]);
      dc.SelectObject(hBefore);
      dc.DeleteObject(hFont);
    }
    painter.end();
    return image;
  };
  for (const FontDesc& desc : faces) {
    SCOPED_TRACE(desc.strFaceName);
    const QImage composed = render(desc, true), shaped = render(desc, false);
    // Each text has its row of 200 units.
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const int nTop = static_cast<int>(i) * 200 * kDpi / 1000, nRows = 200 * kDpi / 1000;
      EXPECT_TRUE(composed.copy(0, nTop, composed.width(), nRows) == shaped.copy(0, nTop, shaped.width(), nRows))
          << texts[i];
    }
  }
}

}  // namespace
