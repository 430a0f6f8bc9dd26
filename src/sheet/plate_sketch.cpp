#include "sheet/plate_sketch.h"

#include <cmath>

#include "model/brace_sizing.h"
#include "model/korvane_doc.h"
#include "text/c_format.h"
#include "sheet/sheet_state.h"

using namespace platform;

namespace {

// Conversions to page coordinates that notice, instead of undefined
// behaviour, when a value has no 32-bit integer.
class Coordinates {
 public:
  std::int32_t Trunc(double dValue) { return Checked(TruncateToInt32(dValue)); }
  // A 64-bit sum as a double is exact wherever it is near the 32-bit range.
  std::int32_t Int(std::int64_t nValue) { return Checked(TruncateToInt32(static_cast<double>(nValue))); }
  POINT Point(std::int64_t x, std::int64_t y) { return POINT{Int(x), Int(y)}; }
  bool Valid() const { return m_bValid; }

 private:
  std::int32_t Checked(std::optional<std::int32_t> n) {
    // The failure sticks while 0 stands in for the value, so a whole run of sums can be done and
    // Valid asked once at the end; until then no result may be used.
    if (!n) m_bValid = false;
    return n.value_or(0);
  }

  bool m_bValid = true;
};

// Each single-precision quantity is computed in double from its float
// operands and rounded once; the drawn coordinates depend on it.
float Single(double dValue) { return NarrowToFloat(dValue); }

// The plate and its dimension lines around the centre (X0, Y0), for half
// sides w and h in page units; nothing when a coordinate has no 32-bit value.
std::optional<SketchLayout::Shapes> SketchShapes(std::int32_t X0, std::int32_t Y0, double w, double h) {
  // Widened to 64 bits so that the offsets below cannot overflow before Int checks the sum.
  const std::int64_t y0 = Y0;
  Coordinates c;
  SketchLayout::Shapes shapes{};
  // Here the half height is cut to an integer before it is added, while ya1 and ya2 cut the
  // finished sum, so the two may differ by one. For a = 4 and b = 8, h is 416.5 and Y0 is -2416:
  // the top edge is -2000, but ya1 is -1999.
  shapes.rcPlate = RECT{c.Trunc(X0 - w), c.Int(y0 + c.Trunc(h)), c.Trunc(X0 + w), c.Int(y0 - c.Trunc(h))};

  shapes.xa = c.Trunc(w + X0 + 550);
  shapes.ya1 = c.Trunc(Y0 + h);
  shapes.ya2 = c.Trunc(Y0 - h);
  const std::int64_t xa = shapes.xa, ya1 = shapes.ya1, ya2 = shapes.ya2;
  shapes.extensionLines[0] = {c.Point(xa, ya1), c.Point(xa - 200, ya1)};
  shapes.extensionLines[1] = {c.Point(xa, ya2), c.Point(xa - 200, ya2)};
  shapes.arrowheads[0] = {c.Point(xa, ya1), c.Point(xa - 30, ya1 - 100), c.Point(xa + 30, ya1 - 100)};
  shapes.arrowheads[1] = {c.Point(xa, ya2), c.Point(xa - 30, ya2 + 100), c.Point(xa + 30, ya2 + 100)};

  shapes.yb = c.Trunc(Y0 - h - 300);
  shapes.xb1 = c.Trunc(X0 - w);
  shapes.xb2 = c.Trunc(w + X0);
  const std::int64_t yb = shapes.yb, xb1 = shapes.xb1, xb2 = shapes.xb2;
  shapes.extensionLines[2] = {c.Point(xb1, yb), c.Point(xb1, yb + 200)};
  shapes.extensionLines[3] = {c.Point(xb2, yb), c.Point(xb2, yb + 200)};
  shapes.arrowheads[2] = {c.Point(xb1, yb), c.Point(xb1 + 100, yb - 30), c.Point(xb1 + 100, yb + 30)};
  shapes.arrowheads[3] = {c.Point(xb2, yb), c.Point(xb2 - 100, yb - 30), c.Point(xb2 - 100, yb + 30)};
  if (!c.Valid()) return std::nullopt;
  return shapes;
}

}  // namespace

SketchLayout ComputeSketchLayout(float a, float b) {
  const float xmin = Single(static_cast<double>(b) * -0.5);
  const float xmax = Single(static_cast<double>(b) * 0.5);
  const float ymin = Single(static_cast<double>(a) * -0.5);
  const float ymax = Single(static_cast<double>(a) * 0.5);
  // The scale that stretches a side to 1666 page units; the smaller of the two fits both sides.
  // For a = 4 and b = 8, Sb is 208.25 and Sa is 416.5, so S is 208.25 and the half sides are 833
  // and 416.5. A single zero side gives an infinite scale, so the other side's is taken.
  const float Sb = Single(1666.0 / (static_cast<double>(xmax) - static_cast<double>(xmin)));
  const float Sa = Single(1666.0 / (static_cast<double>(ymax) - static_cast<double>(ymin)));
  // Sb wins ties and pairs that cannot be ordered.
  const float S = Sa < Sb ? Sa : Sb;
  const double dS = S;

  SketchLayout layout;
  layout.fScale = S;
  layout.dHalfWidth = dS * static_cast<double>(b) * 0.5;
  layout.dHalfHeight = dS * static_cast<double>(a) * 0.5;
  const double w = layout.dHalfWidth;
  const double h = layout.dHalfHeight;

  Coordinates centre;
  const std::int32_t X0 =
      centre.Int(5650 - centre.Trunc((static_cast<double>(xmax) + static_cast<double>(xmin)) * dS) / 2);
  // Hangs the plate from its top edge, which stays at -2000 whatever the scale. With a half height
  // of 416.5 this is -416 - 0 - 2000 = -2416.
  const std::int32_t Y0 = centre.Int(std::int64_t{centre.Trunc(dS * static_cast<double>(ymin))} -
                                     centre.Trunc((static_cast<double>(ymax) + static_cast<double>(ymin)) * dS) / 2 -
                                     2000);
  // The rest is measured from the centre, so without it only the scale and the half sides are
  // filled in.
  if (!centre.Valid()) return layout;
  layout.nX0 = X0;
  layout.nY0 = Y0;
  const std::int64_t x0 = X0;
  const std::int64_t y0 = Y0;

  layout.shapes = SketchShapes(X0, Y0, w, h);

  Coordinates labelA;
  const POINT ptA = labelA.Point(labelA.Trunc(w + X0 + 200), y0 + 100);
  if (labelA.Valid()) layout.ptLabelA = ptA;
  Coordinates labelB;
  const POINT ptB = labelB.Point(x0 - 200, labelB.Trunc(Y0 - h - 250));
  if (labelB.Valid()) layout.ptLabelB = ptB;
  Coordinates labelThickness;
  const POINT ptTp = labelThickness.Point(x0 - 100, y0 + 50);
  if (labelThickness.Valid()) layout.ptLabelThickness = ptTp;
  return layout;
}

// The plate is drawn from its US sides, so that a metric sheet puts every
// line and label where the US sheet of the same plate does.
SketchLayout SketchLayoutOf(const CKorvaneDoc& doc) {
  const Plate us = doc.UsPlate();
  return ComputeSketchLayout(us.fSideA, us.fSideB);
}

namespace {

// Metric labels keep the input rows' decimals: metres to the centimetre,
// millimetres to a tenth. A metre label runs as wide as its number, so that
// with its unit it stays within the room the US label takes.
std::string SideLabel(char chSide, float fValue, UnitSystem units) {
  const double dValue = static_cast<double>(fValue);
  if (units == UnitSystem::kMetric)
    return chSide == 'a' ? FormatC("a= %.2f m", dValue) : FormatC("b= %.2f m", dValue);
  return chSide == 'a' ? FormatC("a= %8.2f'", dValue) : FormatC("b= %8.2f'", dValue);
}

std::string ThicknessLabel(float fValue, UnitSystem units) {
  if (units == UnitSystem::kMetric) return FormatC("tp= %3.1f mm", static_cast<double>(fValue));
  return FormatC("tp= %5.3f\"", static_cast<double>(fValue));
}

}  // namespace

std::vector<std::string> SketchLabelTexts(const CKorvaneDoc& doc) {
  const SketchLayout layout = SketchLayoutOf(doc);
  std::vector<std::string> labels;
  if (layout.ptLabelA) labels.push_back(SideLabel('a', doc.m_fSideA, doc.m_units));
  if (layout.ptLabelB) labels.push_back(SideLabel('b', doc.m_fSideB, doc.m_units));
  if (layout.ptLabelThickness) labels.push_back(ThicknessLabel(doc.m_fThickness, doc.m_units));
  return labels;
}

void DrawPlateSketch(Surface& dc, const CKorvaneDoc& doc, const SheetObjects& objects) {
  const SketchLayout layout = SketchLayoutOf(doc);
  dc.SelectObject(objects.penSketch);
  dc.SelectStockObject(WHITE_BRUSH);

  s_rcSketch = layout.shapes ? layout.shapes->rcPlate : RECT{};
  if (layout.shapes) {
    const RECT& rc = layout.shapes->rcPlate;
    dc.Rectangle(rc.left, rc.top, rc.right, rc.bottom);
  }
  // Each dimension: its line, the two extension lines, the two arrowheads,
  // then its label over them.
  const auto drawDimension = [&](POINT from, POINT to, std::size_t nFirst, const std::optional<POINT>& ptLabel,
                                 char chSide, float fValue) {
    if (layout.shapes) {
      const SketchLayout::Shapes& s = *layout.shapes;
      dc.MoveTo(from.x, from.y);
      dc.LineTo(to.x, to.y);
      for (std::size_t i : {nFirst, nFirst + 1}) {
        dc.MoveTo(s.extensionLines[i][0].x, s.extensionLines[i][0].y);
        dc.LineTo(s.extensionLines[i][1].x, s.extensionLines[i][1].y);
      }
      dc.Polygon(s.arrowheads[nFirst]);
      dc.Polygon(s.arrowheads[nFirst + 1]);
    }
    if (ptLabel) {
      s_strScratch = SideLabel(chSide, fValue, doc.m_units);
      dc.TextOut(ptLabel->x, ptLabel->y, s_strScratch);
    }
  };
  const SketchLayout::Shapes s = layout.shapes.value_or(SketchLayout::Shapes{});
  drawDimension(POINT{s.xa, s.ya1}, POINT{s.xa, s.ya2}, 0, layout.ptLabelA, 'a', doc.m_fSideA);
  drawDimension(POINT{s.xb1, s.yb}, POINT{s.xb2, s.yb}, 2, layout.ptLabelB, 'b', doc.m_fSideB);
  if (layout.ptLabelThickness) {
    s_strScratch = ThicknessLabel(doc.m_fThickness, doc.m_units);
    dc.TextOut(layout.ptLabelThickness->x, layout.ptLabelThickness->y, s_strScratch);
  }
}
