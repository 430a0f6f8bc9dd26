// The sheet of a metric document: its texts in metres and millimetres, each
// where the US sheet puts its own, and no text over another that the US
// sheet keeps apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graphics/text_measure.h"
#include "model/korvane_doc.h"
#include "sheet/sheet_text.h"
#include "tests/sheet/sheet_test_support.h"

namespace {

using platform::RecordedCall;
using Kind = RecordedCall::Kind;

using Doc = std::unique_ptr<CKorvaneDoc>;

Doc MetricDoc(float a, float b, float tp) {
  auto doc = std::make_unique<CKorvaneDoc>();
  doc->m_units = UnitSystem::kMetric;
  doc->SetPlate(Plate{a, b, tp, doc->m_fCorrection, doc->m_fPoisson});
  return doc;
}

Doc UsDoc(float a, float b, float tp) {
  auto doc = std::make_unique<CKorvaneDoc>();
  doc->SetPlate(Plate{a, b, tp, doc->m_fCorrection, doc->m_fPoisson});
  return doc;
}

std::vector<std::string> Texts(const CKorvaneDoc& doc) {
  const testutil::RecordedSheet sheet(doc);
  std::vector<std::string> texts;
  for (const RecordedCall& call : sheet.dc.CallsOf(Kind::TextOut)) texts.push_back(call.strText);
  return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& str) {
  return std::find(texts.begin(), texts.end(), str) != texts.end();
}

// The results in mm are the inches times 25.4: 22 in is 558.8 mm; the wall
// 1.1811096003323698 in (worked out apart from the program) is 30.000184 mm.
TEST(MetricSheet, InputsResultsAndSketchInMetresAndMillimetres) {
  const struct {
    Doc doc;
    std::vector<std::string> texts;
  } cases[] = {
      {MetricDoc(3.05f, 6.1f, 9.5f),
       {"=     3.05 m x     6.10 m", "=      9.5 mm", "= 0.30", "k = 0.80,  Poisson's Ratio",
        "Use      558.8 x    30.00 mm for a single diagonal, or", "Use      406.4 x    20.56 mm for two double X members.",
        "a= 3.05 m", "b= 6.10 m", "tp= 9.5 mm"}},
      // The defaults switched: 3.048 m, 6.096 m, 9.525 mm; the same tubes as the US sheet's.
      {[] {
         auto doc = std::make_unique<CKorvaneDoc>();
         doc->SwitchUnits(UnitSystem::kMetric);
         return doc;
       }(),
       {"=     3.05 m x     6.10 m", "=      9.5 mm", "Use      558.8 x    30.06 mm for a single diagonal, or",
        "Use      406.4 x    20.60 mm for two double X members.", "tp= 9.5 mm"}},
      {MetricDoc(3.05f, 6.1f, 0.0f),
       {"=      0.0 mm", "Use        0.0 x     0.00 mm for a single diagonal, or", "tp= 0.0 mm"}},
      {MetricDoc(0.0f, 6.1f, 9.5f), {"=     0.00 m x     6.10 m", "Use        0.0 x      nan mm for a single diagonal, or"}},
      {MetricDoc(1.0f, 1.0f, 0.01f), {"Use        0.0 x      nan mm for a single diagonal, or", "tp= 0.0 mm"}},
      {MetricDoc(9.1f, 3.7f, 12.0f),
       {"=     9.10 m x     3.70 m", "=     12.0 mm", "a= 9.10 m", "b= 3.70 m", "tp= 12.0 mm"}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> texts = Texts(*c.doc);
    for (const std::string& str : c.texts) EXPECT_TRUE(Has(texts, str)) << str << "\n" << ::testing::PrintToString(texts);
  }
}

// A plate of exactly the US plate's proportions draws every text at the US
// text's place, in the same order.
TEST(MetricSheet, EachTextInTheUsTextsCell) {
  const testutil::RecordedSheet metricSheet(*MetricDoc(3.048f, 6.096f, 9.525f));
  const testutil::RecordedSheet usSheet(*UsDoc(10.0f, 20.0f, 0.375f));
  const auto metricTexts = metricSheet.dc.CallsOf(Kind::TextOut);
  const auto usTexts = usSheet.dc.CallsOf(Kind::TextOut);
  ASSERT_EQ(metricTexts.size(), usTexts.size());
  for (std::size_t i = 0; i < usTexts.size(); ++i) {
    SCOPED_TRACE(usTexts[i].strText);
    EXPECT_EQ(metricTexts[i].args, usTexts[i].args);
    EXPECT_EQ(metricTexts[i].nFont, usTexts[i].nFont);
  }
}

// Any metric plate draws the lines, the rectangle and the arrowheads of the
// US sheet of its plate in feet and inches, call for call.
TEST(MetricSheet, DrawsTheUsSheetsShapes) {
  for (const Plate& metric : {Plate{3.05f, 6.1f, 9.5f, 0.8f, 0.3f}, Plate{9.14f, 3.66f, 12.7f, 0.8f, 0.3f},
                              Plate{0.61f, 7.0f, 3.0f, 0.8f, 0.3f}}) {
    const Doc doc = MetricDoc(metric.fSideA, metric.fSideB, metric.fThickness);
    const Plate us = doc->UsPlate();
    const testutil::RecordedSheet metricSheet(*doc);
    const testutil::RecordedSheet usSheet(*UsDoc(us.fSideA, us.fSideB, us.fThickness));
    const auto& m = metricSheet.dc.Calls();
    const auto& u = usSheet.dc.Calls();
    ASSERT_EQ(m.size(), u.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
      EXPECT_EQ(m[i].kind, u[i].kind) << i;
      EXPECT_EQ(m[i].args, u[i].args) << i;
      EXPECT_EQ(m[i].points, u[i].points) << i;
    }
  }
}

struct Cell {
  double left, top, right, bottom;
};

std::vector<Cell> TextCells(const CKorvaneDoc& doc) {
  const testutil::RecordedSheet sheet(doc);
  std::vector<Cell> cells;
  for (const RecordedCall& call : sheet.dc.CallsOf(Kind::TextOut)) {
    const platform::TextExtent extent = platform::MeasureText(call.font, call.strText);
    const double x = call.args[0], y = call.args[1];
    cells.push_back({x, y, x + extent.dWidth, y - std::abs(static_cast<double>(call.font.nHeight))});
  }
  return cells;
}

bool Overlap(const Cell& p, const Cell& q) {
  return p.left < q.right && q.left < p.right && p.bottom < q.top && q.bottom < p.top;
}

// The sheet's frame runs at x = 7500.
bool OverFrame(const Cell& c) { return c.right > 7500.0; }

TEST(MetricSheet, NoTextOverAnotherWhereTheUsSheetKeepsThemApart) {
  const struct {
    float a, b, tp;  // metric
  } plates[] = {
      {3.048f, 6.096f, 9.525f}, {6.096f, 3.048f, 9.525f}, {3.048f, 3.048f, 12.7f}, {30.48f, 9.144f, 25.4f},
      {0.6096f, 0.6096f, 1.27f}, {304.8f, 609.6f, 254.0f}, {999.99f, 20.0f, 9.5f}, {30.0f, 999.99f, 9.5f}, {3.048f, 0.0f, 9.525f}, {0.0f, 6.096f, 9.525f},
      {-3.048f, 6.096f, 9.525f}, {9.144f, 27.432f, 50.8f}, {91.44f, 30.48f, 127.0f},
  };
  for (const auto& p : plates) {
    const Doc metric = MetricDoc(p.a, p.b, p.tp);
    const Plate us = metric->UsPlate();
    SCOPED_TRACE(::testing::Message() << p.a << " m x " << p.b << " m, " << p.tp << " mm");
    const std::vector<Cell> metricCells = TextCells(*metric);
    const std::vector<Cell> usCells = TextCells(*UsDoc(us.fSideA, us.fSideB, us.fThickness));
    ASSERT_EQ(metricCells.size(), usCells.size());
    for (std::size_t i = 0; i < metricCells.size(); ++i) {
      EXPECT_FALSE(OverFrame(metricCells[i]) && !OverFrame(usCells[i])) << i;
      for (std::size_t j = i + 1; j < metricCells.size(); ++j)
        EXPECT_FALSE(Overlap(metricCells[i], metricCells[j]) && !Overlap(usCells[i], usCells[j])) << i << ", " << j;
    }
  }
}

// The reader's and the clipboard's texts are the sheet's.
TEST(MetricSheet, DescribedAsPrinted) {
  const SheetTexts texts = DescribeSheet(*MetricDoc(3.05f, 6.1f, 9.5f));
  ASSERT_EQ(texts.inputs.size(), 3u);
  EXPECT_EQ(texts.inputs[0].Text(), "Plate Size: a x b =     3.05 m x     6.10 m");
  EXPECT_EQ(texts.inputs[1].Text(), "Plate Thickness, tp =      9.5 mm");
  ASSERT_EQ(texts.results.size(), 2u);
  EXPECT_NE(texts.results[0].strText.find("558.8 x    30.00 mm for a single diagonal"), std::string::npos)
      << texts.results[0].strText;
  EXPECT_EQ(texts.sketch, (std::vector<std::string>{"a= 3.05 m", "b= 6.10 m", "tp= 9.5 mm"}));
  // The clipboard's text: a caption and its value split by a tab.
  const std::string strPlain = SheetPlainText(texts);
  EXPECT_NE(strPlain.find("Plate Size: a x b\t=     3.05 m x     6.10 m\n"), std::string::npos) << strPlain;
  EXPECT_NE(strPlain.find("mm for two double X members."), std::string::npos) << strPlain;
}

}  // namespace
