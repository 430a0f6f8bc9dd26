// The SVG writer places texts from the faces' tables: the same document
// wherever it is written, with no font at hand.

#include "formats/svg_surface.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/gdi.h"

namespace {

struct TextCase {
  const char* pszName;
  int nHeight;
  std::uint8_t nCharSet;
  const char* pszFace;
  const char* pszText;
  const char* pszExpected;  // the cell and the text as the document has them
};

// Liberation Sans: 2048 units to the em, a cell of 1854 + 434; "Your Client"
// advances 10131 units. Z003: 1000 to the em, a cell of 947 + 300, "Zoë"
// advances 1360 (Z 620, o 400, ë 340). Standard Symbols PS: 1000, 750 +
// 250; "f" (phi) advances 521.
const TextCase kTexts[] = {
    {"sans", 260, platform::ANSI_CHARSET, "Arial", "Your Client",
     "<rect x=\"100\" y=\"200\" width=\"1151.2\" height=\"260\" fill=\"#ffffff\"/>\n"
     "<text x=\"100\" y=\"410.7\" font-family=\"'Liberation Sans', Arial, Helvetica, sans-serif\" "
     "font-size=\"232.7\" font-weight=\"400\" fill=\"#000000\" xml:space=\"preserve\">Your Client</text>\n"},
    {"script", 170, platform::ANSI_CHARSET, "Script", "Zo\xC3\xAB",
     "<rect x=\"100\" y=\"200\" width=\"185.4\" height=\"170\" fill=\"#ffffff\"/>\n"
     "<text x=\"100\" y=\"329.1\" font-family=\"Z003, 'URW Chancery L', cursive\" "
     "font-size=\"136.3\" font-weight=\"400\" fill=\"#000000\" xml:space=\"preserve\">Zo\xC3\xAB</text>\n"},
    {"symbol", 120, platform::SYMBOL_CHARSET, "", "f",
     "<rect x=\"100\" y=\"200\" width=\"62.5\" height=\"120\" fill=\"#ffffff\"/>\n"
     "<text x=\"100\" y=\"290.0\" font-family=\"'Standard Symbols PS', Symbol, serif\" "
     "font-size=\"120.0\" font-weight=\"400\" fill=\"#000000\" xml:space=\"preserve\">\xCF\x86</text>\n"},
};

class SvgText : public testing::TestWithParam<TextCase> {};

TEST_P(SvgText, IsPlacedFromTheFacesTables) {
  const TextCase& c = GetParam();
  platform::SvgSurface dc(8000, 11000);
  platform::FontDesc desc;
  desc.nHeight = c.nHeight;
  desc.nCharSet = c.nCharSet;
  desc.strFaceName = c.pszFace;
  const platform::HFONT hFont = dc.CreateFont(desc);
  const platform::HFONT hBefore = dc.SelectObject(hFont);
  dc.TextOut(100, -200, c.pszText);
  EXPECT_NE(dc.Document().find(c.pszExpected), std::string::npos) << dc.Document();
  dc.SelectObject(hBefore);
  EXPECT_TRUE(dc.DeleteObject(hFont));
}

INSTANTIATE_TEST_SUITE_P(Faces, SvgText, testing::ValuesIn(kTexts),
                         [](const testing::TestParamInfo<TextCase>& param) { return param.param.pszName; });

}  // namespace
