// The summary page's alignment rests on the core's table of advance widths;
// these check it against the face the sheet is really drawn in.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "app/sheet_export.h"
#include "model/korvane_doc.h"
#include "graphics/qt/painter_surface.h"
#include "sheet/sheet_objects.h"
#include "sheet/sheet_repaint.h"
#include "sheet/summary_page.h"
#include "sheet/text_width.h"

namespace {

TEST(SummaryTextWidth, MatchesTheFaceThatStandsInForArial) {
  // Ten times the body font's cell, so that rounding to whole units hides nothing.
  constexpr int kCell = 1500;
  QImage device(1, 1, QImage::Format_RGB32);
  device.setDotsPerMeterX(39370);
  device.setDotsPerMeterY(39370);
  const QFont font = platform::MakeCellFont(
      SheetFontDesc(kCell, 450, platform::ANSI_CHARSET, platform::FF_SWISS, "Arial"), kCell, device.logicalDpiY());
  const QFontMetricsF metrics(font, &device);
  std::vector<std::string> texts = {"\xCE\xBD", "\xC2\xB2", "\xE2\x80\xA6", "A (in\xC2\xB2)", "Single diagonal",
                                    "22 x 1.184",  "Summary 12 of 5000"};
  for (char ch = ' '; ch < 0x7F; ++ch) texts.emplace_back(1, ch);
  for (const std::string& str : texts) {
    const double dActual = metrics.horizontalAdvance(QString::fromStdString(str));
    EXPECT_NEAR(ArialTextWidth(kCell, str), dActual, std::max(2.0, dActual * 0.005)) << str;
  }
}

TEST(SummaryRender, TheFortiethLineEndsAboveTheFooter) {
  constexpr int kDpi = 200;
  const platform::PageMapping mapping{kDpi, kDpi, 0, 0};
  QImage image(kSheetWidth * kDpi / 1000, kSheetHeight * kDpi / 1000, QImage::Format_RGB32);
  image.fill(Qt::white);
  const Plate plate{10, 20, 0.375f, 0.8f, 0.3f};
  std::vector<SummaryLine> lines(kSummaryLinesPerPage, SummaryLine{"Wg|y", plate, SizingOf(plate), 205000});
  {
    SheetPictureSet pictures;
    QPainter painter(&image);
    platform::PainterSurface dc(painter, mapping);
    DrawSummaryPage(dc, CKorvaneDoc(), pictures.m_dibLogo, lines, 0, 1);
  }
  // From the fortieth line's cell (which ends at -10250) down to the
  // footer's at -10450, inside the border, the page is blank.
  int nInk = 0;
  for (int y = 10260 * kDpi / 1000; y < 10440 * kDpi / 1000; ++y)
    for (int x = 800 * kDpi / 1000; x < 7450 * kDpi / 1000; ++x) nInk += image.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_EQ(nInk, 0);
  // The fortieth line itself is there.
  int nLineInk = 0;
  for (int y = 10100 * kDpi / 1000; y < 10250 * kDpi / 1000; ++y)
    for (int x = 900 * kDpi / 1000; x < 7350 * kDpi / 1000; ++x) nLineInk += image.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(nLineInk, 100);
}

}  // namespace
