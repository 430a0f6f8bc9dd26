#pragma once
/// From page units (thousandths of an inch, y up) to a device's pixels
/// (y down): the one conversion that repaints and hit tests share.

#include <cmath>
#include <cstdint>

#include "graphics/gdi.h"

namespace platform {

struct PageMapping {
  double dDpiX = 96.0;
  double dDpiY = 96.0;
  /// The device pixel at which the page's origin would land, less this
  /// offset: the scroll position on screen, minus the margin on paper.
  std::int32_t nOffsetX = 0;
  std::int32_t nOffsetY = 0;

  /// Device pixel of a page point, rounded to the nearest pixel and kept
  /// within a range every device handles.
  POINT LPtoDP(POINT pt) const {
    return POINT{Clamp(std::llround(pt.x * dDpiX / 1000.0) - nOffsetX),
                 Clamp(std::llround(-static_cast<double>(pt.y) * dDpiY / 1000.0) - nOffsetY)};
  }
  /// Both corners converted; the rectangle is not reordered.
  RECT LPtoDP(const RECT& rc) const {
    const POINT topLeft = LPtoDP(POINT{rc.left, rc.top});
    const POINT bottomRight = LPtoDP(POINT{rc.right, rc.bottom});
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  }
  /// A length in page units, in device pixels along x or y.
  double ToDeviceX(double dUnits) const { return dUnits * dDpiX / 1000.0; }
  double ToDeviceY(double dUnits) const { return dUnits * dDpiY / 1000.0; }

 private:
  static std::int32_t Clamp(long long n) {
    constexpr long long kLimit = 1LL << 24;
    return static_cast<std::int32_t>(n < -kLimit ? -kLimit : (n > kLimit ? kLimit : n));
  }
};

}  // namespace platform
