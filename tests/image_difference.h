#pragma once
// How far two renderings of the sheet differ, for tests that compare a
// picture with the reference drawing.

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace testutil {

/// Share of pixels that differ by more than a faint antialiasing shade; 1
/// for images of different sizes.
inline double DifferingShare(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1.0;
  long long nDiffering = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48 || std::abs(qBlue(p) - qBlue(q)) > 48)
        ++nDiffering;
    }
  return static_cast<double>(nDiffering) / (static_cast<double>(a.width()) * a.height());
}

/// Pixels out of place between two renderings of one page: those that differ
/// by more than a strong shade (96 of 255, grey) from every pixel within one
/// pixel of them in the other rendering, counted both ways. Antialiasing
/// and a stem drawn a fraction of a pixel aside stay under it; a line or a
/// glyph two pixels or more from its place, or another glyph, does not.
/// Every pixel for images of different sizes.
inline long long PixelsOutOfPlace(const QImage& aIn, const QImage& bIn) {
  if (aIn.size() != bIn.size()) return static_cast<long long>(aIn.width()) * aIn.height() + 1;
  const QImage a = aIn.convertToFormat(QImage::Format_Grayscale8);
  const QImage b = bIn.convertToFormat(QImage::Format_Grayscale8);
  const int w = a.width(), h = a.height();
  long long nOut = 0;
  for (const auto& [pFrom, pTo] : {std::pair{&a, &b}, std::pair{&b, &a}})
    for (int y = 0; y < h; ++y) {
      const uchar* pRow = pFrom->constScanLine(y);
      for (int x = 0; x < w; ++x) {
        bool bNear = false;
        for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1) && !bNear; ++yy) {
          const uchar* pOther = pTo->constScanLine(yy);
          for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1) && !bNear; ++xx)
            bNear = std::abs(int{pRow[x]} - int{pOther[xx]}) <= 96;
        }
        if (!bNear) ++nOut;
      }
    }
  return nOut;
}

}  // namespace testutil
