#pragma once
// How far two renderings of the sheet differ, for tests that compare a
// picture with the reference drawing.

#include <QImage>
#include <cstdlib>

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

}  // namespace testutil
