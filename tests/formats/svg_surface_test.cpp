#include "formats/svg_surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
