// Pictures in an SVG sheet: a bitmap whose PNG file is made already embeds
// that file, any other is packed as it is drawn.

#include "formats/svg_surface.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/gdi.h"
#include "tests/dib/bitmap_builder.h"

namespace {

using platform::BITMAPINFOHEADER;

std::string Drawn(const testutil::PackedBitmap& bitmap, const void* pBits, std::string_view made) {
  const auto* pInfo = static_cast<const BITMAPINFOHEADER*>(bitmap.Data());
  platform::SvgSurface dc(100, 100, nullptr);
  dc.UsePng(pInfo, bitmap.Bytes() + 40, made);
  dc.StretchDIBits(0, 0, 10, -10, 0, 0, 2, 2, pBits, pInfo, platform::DIB_RGB_COLORS, platform::SRCCOPY);
  return dc.Document();
}

TEST(SvgSurface, EmbedsAPngMadeAlreadyOnlyForItsOwnBitmap) {
  const testutil::BitmapShape shape{40, 2, 2, 24, 0, 0, 0, 16};
  const testutil::PackedBitmap bitmap(shape);
  // "made" in base64, which no PNG file begins with.
  EXPECT_NE(Drawn(bitmap, bitmap.Bytes() + 40, "made").find("href=\"data:image/png;base64,bWFkZQ==\""),
            std::string::npos);

  // Other pixels under the same header are packed anew: a PNG signature.
  const testutil::PackedBitmap other(shape);
  const std::string strOther = Drawn(bitmap, other.Bytes() + 40, "made");
  EXPECT_EQ(strOther.find("bWFkZQ"), std::string::npos);
  EXPECT_NE(strOther.find("href=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
}

}  // namespace
