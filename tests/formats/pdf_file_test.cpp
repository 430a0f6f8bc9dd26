// The core's PDF writing below the sheet: text strings, numbers, the faces'
// cut, and a sink that stops taking bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/pdf_document.h"
#include "formats/pdf_faces.h"
#include "formats/pdf_file.h"
#include "formats/truetype_cut.h"
#include "graphics/gdi.h"

namespace {

struct TextCase {
  std::string strIn;
  std::string strOut;
};
// A literal string's code units as hexadecimal, the way a reader takes it:
// escapes undone, two bytes a unit behind the mark, else a byte a unit.
std::string Units(const std::string& strLiteral) {
  if (strLiteral.size() < 2 || strLiteral.front() != '(' || strLiteral.back() != ')') return "not a literal";
  std::string bytes;
  for (std::size_t i = 1; i + 1 < strLiteral.size(); ++i) {
    char ch = strLiteral[i];
    if (ch == '\\') {
      ch = strLiteral[++i];
      if (ch == 'r') ch = '\r';
    } else if (ch == '(' || ch == ')' || ch == '\r') {
      return "unescaped";
    }
    bytes += ch;
  }
  const bool bWide = bytes.size() >= 2 && bytes.compare(0, 2, "\xFE\xFF") == 0;
  std::string out = "<FEFF";
  char sz[8];
  for (std::size_t i = bWide ? 2 : 0; i < bytes.size(); i += bWide ? 2 : 1) {
    const unsigned u = bWide ? (static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1])
                             : static_cast<unsigned char>(bytes[i]);
    std::snprintf(sz, sizeof sz, "%04X", u);
    out += sz;
  }
  return out + ">";
}

class PdfTextStringTest : public testing::TestWithParam<TextCase> {};
TEST_P(PdfTextStringTest, IsUtf16WithItsMarkUnlessPrintableAscii) {
  EXPECT_EQ(Units(platform::PdfTextString(GetParam().strIn)), GetParam().strOut);
}
INSTANTIATE_TEST_SUITE_P(
    Texts, PdfTextStringTest,
    testing::Values(TextCase{"", "<FEFF>"}, TextCase{"A)", "<FEFF00410029>"}, TextCase{"(\\)", "<FEFF0028005C0029>"},
                    TextCase{"\xE2\x80\xA6\r", "<FEFF20260020>"}, TextCase{"\xCE\xBD", "<FEFF03BD>"},
                    TextCase{"\xF0\x9F\x94\xA9", "<FEFFD83DDD29>"}, TextCase{"\t\x7F", "<FEFF00200020>"},
                    TextCase{"\xFF", "<FEFFFFFD>"}, TextCase{"\xC3", "<FEFFFFFD>"},
                    TextCase{"\xC0\xAF", "<FEFFFFFDFFFD>"},                // overlong
                    TextCase{"\xE0\x9F\xBF", "<FEFFFFFDFFFDFFFD>"},         // U+07FF in three bytes
                    TextCase{"\xF0\x8F\xBF\xBF", "<FEFFFFFDFFFDFFFDFFFD>"},  // U+FFFF in four
                    TextCase{"\xE0\xA0\x80", "<FEFF0800>"},
                    TextCase{"\xF0\x90\x80\x80", "<FEFFD800DC00>"},
                    // Each side of the surrogates and of the last character.
                    TextCase{"\xED\x9F\xBF", "<FEFFD7FF>"},
                    TextCase{"\xED\xA0\x80", "<FEFFFFFDFFFDFFFD>"},
                    TextCase{"\xED\xBF\xBF", "<FEFFFFFDFFFDFFFD>"},
                    TextCase{"\xEE\x80\x80", "<FEFFE000>"},
                    TextCase{"\xF4\x8F\xBF\xBF", "<FEFFDBFFDFFF>"},
                    TextCase{"\xF4\x90\x80\x80", "<FEFFFFFDFFFDFFFDFFFD>"},
                    TextCase{"\xF7\xBF\xBF\xBF", "<FEFFFFFDFFFDFFFDFFFD>"}));

TEST(PdfNumber, IsAPlainDecimalWithoutTrailingZeros) {
  struct Case {
    double d;
    int nDecimals;
    const char* pszOut;
  } cases[] = {{0, 3, "0"},           {-0.0001, 3, "0"},       {12, 3, "12"},         {0.5, 3, "0.5"},
               {1380.1516, 3, "1380.152"}, {-7344.25, 4, "-7344.25"}, {1e21, 0, "1000000000000000000000"},
               {0.0627, 4, "0.0627"}};
  for (const Case& c : cases) {
    std::string str;
    platform::AppendPdfNumber(str, c.d, c.nDecimals);
    EXPECT_EQ(str, c.pszOut) << c.d;
  }
}

std::uint32_t U16(const std::string& b, std::size_t i) {
  return (std::uint32_t{static_cast<unsigned char>(b[i])} << 8) | static_cast<unsigned char>(b[i + 1]);
}
std::uint32_t U32(const std::string& b, std::size_t i) { return (U16(b, i) << 16) | U16(b, i + 2); }

// The cut face: every glyph number still there, outlines only for the
// glyphs kept and glyph 0, and a file whose checksums a reader accepts.
TEST(TrueTypeCut, KeepsTheGlyphsAskedForAndTheirNumbers) {
  const platform::PdfFace& face = platform::PdfFaceOf(platform::SheetFace::Sans);
  const std::uint16_t nA = face.GlyphOf(U'A');
  ASSERT_NE(nA, 0);
  std::vector<bool> keep(face.advances.size(), false);
  keep[nA] = true;
  const std::string strCut = platform::CutTrueType(face.program, keep);
  ASSERT_FALSE(strCut.empty());
  EXPECT_LT(strCut.size(), face.program.size() / 2);

  std::size_t nLoca = 0, nHead = 0, nMaxp = 0;
  for (std::size_t t = 0; t < U16(strCut, 4); ++t) {
    const std::size_t nRecord = 12 + 16 * t;
    const std::string strTag = strCut.substr(nRecord, 4);
    if (strTag == "loca") nLoca = U32(strCut, nRecord + 8);
    if (strTag == "head") nHead = U32(strCut, nRecord + 8);
    if (strTag == "maxp") nMaxp = U32(strCut, nRecord + 8);
  }
  ASSERT_NE(nLoca * nHead * nMaxp, 0u);
  EXPECT_EQ(U16(strCut, nMaxp + 4), face.advances.size());
  ASSERT_EQ(U16(strCut, nHead + 50), 1u);  // long offsets
  for (std::uint32_t g = 0; g < face.advances.size(); ++g) {
    const std::uint32_t nLength = U32(strCut, nLoca + 4 * (g + 1)) - U32(strCut, nLoca + 4 * g);
    EXPECT_EQ(nLength > 0, g == 0 || g == nA) << g;
  }
  std::uint32_t nSum = 0;
  for (std::size_t i = 0; i < strCut.size(); i += 4) nSum += U32(strCut + std::string(3, '\0'), i);
  EXPECT_EQ(nSum, 0xB1B0AFBAu);
}

TEST(TrueTypeCut, RefusesWhatIsNoFace) {
  const std::vector<bool> keep(4, true);
  for (const std::string& str : {std::string(), std::string("\0\1\0\0\0\1", 6), std::string(64, '\xFF')}) {
    const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(str.data()), str.size());
    EXPECT_EQ(platform::CutTrueType(bytes, keep), "");
  }
}

// A sink that takes some bytes and then refuses, as a full disk does.
class FullSink final : public platform::PdfSink {
 public:
  explicit FullSink(std::size_t nRoom) : m_nRoom(nRoom) {}
  std::string Write(std::string_view bytes) override {
    if (m_bRefused) ++m_nCallsAfter;
    if (bytes.size() > m_nRoom) {
      m_bRefused = true;
      return "No space left on device";
    }
    m_nRoom -= bytes.size();
    m_nTaken += bytes.size();
    return {};
  }
  bool m_bRefused = false;
  int m_nCallsAfter = 0;
  std::size_t m_nTaken = 0;

 private:
  std::size_t m_nRoom;
};

TEST(PdfDocument, ASinkThatStopsTakingBytesIsTheReasonAndNothingMoreIsGiven) {
  for (const std::size_t nRoom : {std::size_t{0}, std::size_t{300'000}}) {
    SCOPED_TRACE(nRoom);
    FullSink sink(nRoom);
    platform::PdfDocument pdf(sink, platform::PdfInfo{"T"});
    platform::FontDesc desc;
    desc.nHeight = 150;
    const platform::HFONT hFont = platform::CreateFontIndirect(desc);
    for (int i = 0; i < 2000; ++i) {
      platform::PdfSurface page(pdf);
      page.SelectObject(hFont);
      page.TextOut(100, -100, "A page of its own " + std::to_string(i));
      page.SelectObject(static_cast<platform::HFONT>(platform::GetStockObject(platform::SYSTEM_FONT)));
      pdf.AddPage(page);
    }
    EXPECT_EQ(pdf.Finish(), "No space left on device");
    EXPECT_TRUE(sink.m_bRefused);
    EXPECT_EQ(sink.m_nCallsAfter, 0);
    EXPECT_EQ(sink.m_nTaken > 0, nRoom > 0);
    platform::DeleteObject(hFont);
  }
}

}  // namespace
