// The faces' tables against the fonts themselves, read by Qt as the desktop
// draws with them: every advance, the em and the cell.

#include "text/face_metrics.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QRawFont>
#include <QString>
#include <cstdio>
#include <string>

#include "graphics/gdi.h"
#include "graphics/qt/painter_surface.h"
#include "graphics/text_measure.h"

namespace {

using platform::SheetFace;

struct FaceCase {
  SheetFace face;
  platform::FontDesc desc;  // a font the sheet makes that comes out as the face
};

platform::FontDesc Desc(const char* pszFace, std::uint8_t nCharSet, std::uint8_t nFamily) {
  platform::FontDesc desc;
  desc.nHeight = 150;
  desc.nCharSet = nCharSet;
  desc.nPitchAndFamily = nFamily;
  desc.strFaceName = pszFace;
  return desc;
}

const FaceCase kFaces[] = {
    {SheetFace::Sans, Desc("Arial", platform::ANSI_CHARSET, platform::FF_SWISS)},
    {SheetFace::Script, Desc("Script", platform::ANSI_CHARSET, platform::FF_SCRIPT)},
    {SheetFace::Symbol, Desc("", platform::SYMBOL_CHARSET, platform::FF_ROMAN)},
};

// The face at one pixel to its unit: its metrics come out in its own units.
QRawFont RawFace(const platform::FontDesc& desc, int nUnitsPerEm) {
  QFont font(platform::SubstituteFace(desc));
  font.setPixelSize(nUnitsPerEm);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  return QRawFont::fromFont(font);
}

void PrintTo(const FaceCase& c, std::ostream* pOut) { *pOut << platform::MetricsOf(c.face).strFamily; }

class FaceTable : public testing::TestWithParam<FaceCase> {};

TEST_P(FaceTable, HoldsTheInstalledFacesAdvancesAndCell) {
  const FaceCase& c = GetParam();
  EXPECT_EQ(platform::FaceOf(c.desc), c.face);
  const platform::FaceMetrics& metrics = platform::MetricsOf(c.face);
  const QRawFont raw = RawFace(c.desc, metrics.nUnitsPerEm);
  ASSERT_TRUE(raw.isValid());
  // Qt names the foundry where two of them make a family ("[URW ]").
  ASSERT_EQ(raw.familyName().section(QLatin1String(" ["), 0, 0).toStdString(), metrics.strFamily)
      << "the desktop draws with another face";
  EXPECT_EQ(raw.unitsPerEm(), metrics.nUnitsPerEm);
  EXPECT_DOUBLE_EQ(raw.ascent(), metrics.nAscent);
  EXPECT_DOUBLE_EQ(raw.descent(), metrics.nDescent);
  ASSERT_FALSE(metrics.advances.empty());
  for (const platform::GlyphAdvance& entry : metrics.advances) {
    const QString str = QString::fromUcs4(&entry.ch, 1);
    const QList<quint32> glyphs = raw.glyphIndexesForString(str);
    ASSERT_EQ(glyphs.size(), 1);
    EXPECT_NE(glyphs[0], 0u) << "U+" << std::hex << static_cast<std::uint32_t>(entry.ch) << " is not in the face";
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    EXPECT_DOUBLE_EQ(advances.value(0).x(), entry.nAdvance) << "U+" << std::hex << static_cast<std::uint32_t>(entry.ch);
  }
}

INSTANTIATE_TEST_SUITE_P(SheetFaces, FaceTable, testing::ValuesIn(kFaces));

// Characters a face's table lacks run as wide as a digit, up to the
// Chinese, Japanese and Korean blocks, which begin at U+2E80 with the CJK
// radicals; from there on they run an em, as such signs are as wide as high.
// The faces' digits and ems written out: Liberation Sans 1139 of 2048, Z003
// 440 of 1000, Standard Symbols PS 500 of 1000.
TEST(AdvanceOf, ACharacterTheFaceLacksIsADigitBelowU2E80AndAnEmFromThere) {
  struct Case {
    SheetFace face;
    char32_t ch;
    int nAdvance;
  };
  const Case cases[] = {
      {SheetFace::Sans, U'\u2E7F', 1139},   {SheetFace::Sans, U'\u2E80', 2048},   {SheetFace::Sans, U'\u4E2D', 2048},
      {SheetFace::Script, U'\u2E7F', 440},  {SheetFace::Script, U'\u2E80', 1000}, {SheetFace::Script, U'\u4E2D', 1000},
      {SheetFace::Symbol, U'\u2E7F', 500},  {SheetFace::Symbol, U'\u2E80', 1000}, {SheetFace::Symbol, U'\u4E2D', 1000},
  };
  for (const Case& c : cases) {
    const platform::FaceMetrics& metrics = platform::MetricsOf(c.face);
    char szCode[16];
    std::snprintf(szCode, sizeof szCode, "U+%04X", static_cast<unsigned>(c.ch));
    SCOPED_TRACE(std::string(metrics.strFamily) + " " + szCode);
    ASSERT_FALSE(platform::FaceHas(metrics, c.ch));
    EXPECT_EQ(platform::AdvanceOf(metrics, c.ch), c.nAdvance);
  }
}

}  // namespace
