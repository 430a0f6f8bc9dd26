// Texts and pictures in an SVG sheet: every text as XML allows it, and a
// bitmap whose PNG file is made already embeds that file, any other is
// packed as it is drawn.

#include "formats/svg_surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/gdi.h"
#include "tests/dib/bitmap_builder.h"

namespace {

// A text stands in the SVG as the sheet shows it, and only with characters
// XML allows: whatever a file or the command line gave, the SVG parses.
TEST(SvgSurface, WritesEveryTextAsXmlAllows) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Acme & <Sons>", "Acme &amp; &lt;Sons&gt;"},
      {"line\nbreak\ttab", "line break tab"},
      {"nel\xC2\x85" "del\x7F", "nel del "},
      {"non\xEF\xBF\xBE" "char\xEF\xBF\xBF", "non\xEF\xBF\xBD" "char\xEF\xBF\xBD"},
      {"caf\xE9", "caf\xEF\xBF\xBD"},
      {"\xF0\x9F\x8F\x97 ok", "\xF0\x9F\x8F\x97 ok"},
  };
  for (const auto& [strText, strShown] : cases) {
    SCOPED_TRACE(strShown);
    platform::SvgSurface dc(8000, 11000);
    platform::FontDesc desc;
    desc.nHeight = -200;
    desc.strFaceName = "Arial";
    const platform::HFONT hFont = dc.CreateFont(desc);
    const platform::HFONT hOld = dc.SelectObject(hFont);
    dc.TextOut(100, -100, strText);
    dc.SelectObject(hOld);
    dc.DeleteObject(hFont);
    EXPECT_NE(dc.Document().find("xml:space=\"preserve\">" + strShown + "</text>"), std::string::npos)
        << dc.Document();
  }
}

using platform::BITMAPINFOHEADER;

std::string Drawn(const testutil::PackedBitmap& bitmap, const void* pBits, std::string_view made) {
  const auto* pInfo = static_cast<const BITMAPINFOHEADER*>(bitmap.Data());
  platform::SvgSurface dc(100, 100);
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
