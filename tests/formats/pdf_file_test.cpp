// The core's PDF writing below the sheet: text strings, numbers, the faces'
// cut, a sink that stops taking bytes, and texts chained on a page.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "formats/pdf_document.h"
#include "formats/pdf_faces.h"
#include "formats/pdf_file.h"
#include "formats/truetype_cut.h"
#include "graphics/gdi.h"

namespace {

// Checks the PDF writer by reading its output back. Strings and numbers are compared as text, a
// cut font through its own table directory, and a failing sink by counting the calls it gets. For
// chained texts, one drawing is written as three documents. ReadStreams inflates each one and
// finds its forms, then ReadContent runs the first page's operators over a small graphics state
// and lists every text shown. The lists are compared index by index, so drawing order matters as
// much as position, font and colour.
struct TextCase {
  std::string strIn;
  std::string strOut;
};
// A literal string's code units as hexadecimal, the way a reader takes it:
// escapes undone, two bytes a unit behind the mark, else a byte a unit.
std::string Units(const std::string& strLiteral) {
  // The size test comes first because front and back need a non-empty string. The words returned
  // here and below can't equal an expected value, which begins with "<FEFF".
  if (strLiteral.size() < 2 || strLiteral.front() != '(' || strLiteral.back() != ')') return "not a literal";
  std::string bytes;
  for (std::size_t i = 1; i + 1 < strLiteral.size(); ++i) {
    char ch = strLiteral[i];
    if (ch == '\\') {
      // The character after a backslash is taken as it stands, so an escaped parenthesis neither
      // ends the literal nor counts as unescaped; only r becomes another byte.
      ch = strLiteral[++i];
      if (ch == 'r') ch = '\r';
    } else if (ch == '(' || ch == ')' || ch == '\r') {
      // A bare carriage return counts as a fault because PDF readers turn an unescaped line end in
      // a literal into a line feed, which would corrupt a code unit holding the byte 0D.
      return "unescaped";
    }
    bytes += ch;
  }
  const bool bWide = bytes.size() >= 2 && bytes.compare(0, 2, "\xFE\xFF") == 0;
  // The mark is put out for both forms, so one expected value fits either: "A)" gives
  // <FEFF00410029> whether written as two bytes or as four behind a mark.
  std::string out = "<FEFF";
  char sz[8];
  for (std::size_t i = bWide ? 2 : 0; i < bytes.size(); i += bWide ? 2 : 1) {
    // The casts stop bytes from 80 up being sign-extended. High byte first: D8 and 3D make D83D.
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
// Tab, carriage return and 7F are expected as spaces, and malformed UTF-8 as one FFFD for each
// byte, not one for each sequence. Above FFFF a pair is expected: U+1F529 less 10000 is F529,
// whose upper ten bits 3D give D83D and lower ten 129 give DD29.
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
  // PDF has no exponent notation, so 1e21 must be written out in full. A value that rounds to zero
  // must also lose its sign: -0.0001 to three decimals is "0", not "-0".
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

// TrueType stores numbers high byte first. The caller must keep i + 1 inside the string.
std::uint32_t U16(const std::string& b, std::size_t i) {
  return (std::uint32_t{static_cast<unsigned char>(b[i])} << 8) | static_cast<unsigned char>(b[i + 1]);
}
std::uint32_t U32(const std::string& b, std::size_t i) { return (U16(b, i) << 16) | U16(b, i + 2); }

// The cut face: every glyph number still there, outlines only for the
// glyphs kept and glyph 0, and a file whose checksums a reader accepts.
TEST(TrueTypeCut, KeepsTheGlyphsAskedForAndTheirNumbers) {
  const platform::PdfFace& face = platform::PdfFaceOf(platform::SheetFace::Sans);
  const std::uint16_t nA = face.GlyphOf(U'A');
  // Glyph 0 stands for a missing character and stays in the cut anyway, so a face without an A
  // would leave nothing to test.
  ASSERT_NE(nA, 0);
  std::vector<bool> keep(face.advances.size(), false);
  // Glyph 0 is not asked for here, yet the loop over loca expects its outline: the cut has to keep
  // it unasked.
  keep[nA] = true;
  const std::string strCut = platform::CutTrueType(face.program, keep);
  ASSERT_FALSE(strCut.empty());
  EXPECT_LT(strCut.size(), face.program.size() / 2);

  std::size_t nLoca = 0, nHead = 0, nMaxp = 0;
  // The table count is at byte 4 and the records start at 12, each 16 bytes long: tag, checksum,
  // offset, length. The offset is therefore 8 bytes into a record.
  for (std::size_t t = 0; t < U16(strCut, 4); ++t) {
    const std::size_t nRecord = 12 + 16 * t;
    const std::string strTag = strCut.substr(nRecord, 4);
    if (strTag == "loca") nLoca = U32(strCut, nRecord + 8);
    if (strTag == "head") nHead = U32(strCut, nRecord + 8);
    if (strTag == "maxp") nMaxp = U32(strCut, nRecord + 8);
  }
  // Offset 0 is the file's own header, so a zero factor means that one of the three tables was not
  // found.
  ASSERT_NE(nLoca * nHead * nMaxp, 0u);
  EXPECT_EQ(U16(strCut, nMaxp + 4), face.advances.size());
  // The loop below reads four-byte entries, which is right only for this format; hence an
  // assertion that stops the test.
  ASSERT_EQ(U16(strCut, nHead + 50), 1u);  // long offsets
  for (std::uint32_t g = 0; g < face.advances.size(); ++g) {
    // The loca table has one entry more than there are glyphs, and glyph g lies between entries g
    // and g + 1. Equal neighbours mean a glyph without an outline.
    const std::uint32_t nLength = U32(strCut, nLoca + 4 * (g + 1)) - U32(strCut, nLoca + 4 * g);
    EXPECT_EQ(nLength > 0, g == 0 || g == nA) << g;
  }
  std::uint32_t nSum = 0;
  // Three zero bytes are appended so that the last word can be read when the size is no multiple
  // of four. The sum wraps at 32 bits, as TrueType checksums do.
  for (std::size_t i = 0; i < strCut.size(); i += 4) nSum += U32(strCut + std::string(3, '\0'), i);
  EXPECT_EQ(nSum, 0xB1B0AFBAu);
}

TEST(TrueTypeCut, RefusesWhatIsNoFace) {
  const std::vector<bool> keep(4, true);
  // The second input announces one table and ends before its record; the third claims 65535 tables
  // in 64 bytes. The explicit length is needed because the literal contains zero bytes.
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
    // Counted before the size test, so the first refused write is not included, while any later
    // call is, even one small enough to fit.
    if (m_bRefused) ++m_nCallsAfter;
    // A write is taken whole or not at all, and a refusal leaves the room as it was.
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
  // No room refuses the first write that has any bytes; the larger room lets the document start
  // and fails it midway.
  for (const std::size_t nRoom : {std::size_t{0}, std::size_t{300'000}}) {
    SCOPED_TRACE(nRoom);
    FullSink sink(nRoom);
    platform::PdfDocument pdf(sink, platform::PdfInfo{"T"});
    platform::FontDesc desc;
    desc.nHeight = 150;
    const platform::HFONT hFont = platform::CreateFontIndirect(desc);
    // An average of more than 150 bytes a page over 2000 pages is enough to exceed 300,000.
    for (int i = 0; i < 2000; ++i) {
      platform::PdfSurface page(pdf);
      page.SelectObject(hFont);
      page.TextOut(100, -100, "A page of its own " + std::to_string(i));
      // Takes the test's font out of the surface, so that it is selected nowhere when it is
      // deleted after the loop.
      page.SelectObject(static_cast<platform::HFONT>(platform::GetStockObject(platform::SYSTEM_FONT)));
      pdf.AddPage(page);
    }
    // AddPage's result is not looked at, so the sink's reason has to last until Finish.
    EXPECT_EQ(pdf.Finish(), "No space left on device");
    EXPECT_TRUE(sink.m_bRefused);
    EXPECT_EQ(sink.m_nCallsAfter, 0);
    EXPECT_EQ(sink.m_nTaken > 0, nRoom > 0);
    platform::DeleteObject(hFont);
  }
}

// What a reader makes of a page's content: each text shown with the font,
// size, fill colour and place in force, and whether the operators nest as
// a reader needs them (marked content and text objects inside one another,
// never across; no path painted and no form drawn inside a text object).
struct ShownText {
  std::string strFont;
  double dSize;
  // Operands and operator together, such as "0 0 1 rg", so the same colour set through another
  // operator compares as different.
  std::string strFill;
  double x;
  double y;
  std::string strCodes;
};
struct ReadPage {
  std::vector<ShownText> shown;
  std::string strFault;
};

// A file's streams, inflated, by object number, and its forms' names.
struct ReadFile {
  std::map<int, std::string> streams;
  std::map<std::string, int> forms;  // "/Fm3" to its object
  int nContent = 0;                  // the first page's content: the first stream of no type
};

ReadFile ReadStreams(const std::string& strPdf) {
  ReadFile file;
  // Relies on the writer's layout: the dictionary on one line, with /Length as its last entry.
  const std::regex head("(\\d+) 0 obj\n<<([^\n]*)/Length (\\d+)>>\nstream\n");
  std::string strPacked;
  for (auto it = std::sregex_iterator(strPdf.begin(), strPdf.end(), head); it != std::sregex_iterator(); ++it) {
    const std::size_t nLength = std::stoul((*it)[3].str());
    const std::size_t nAt = static_cast<std::size_t>(it->position(0) + it->length(0));
    // One MiB is the most a stream may inflate to; a larger one makes uncompress fail and is
    // skipped. nOut goes in as the capacity and comes back as the real length.
    std::string strOut(1 << 20, '\0');
    uLongf nOut = static_cast<uLongf>(strOut.size());
    if ((*it)[2].str().find("FlateDecode") == std::string::npos ||
        uncompress(reinterpret_cast<Bytef*>(strOut.data()), &nOut, reinterpret_cast<const Bytef*>(strPdf.data() + nAt),
                   static_cast<uLong>(nLength)) != Z_OK)
      continue;
    strOut.resize(nOut);
    const int nObject = std::stoi((*it)[1].str());
    if ((*it)[2].str().find("/Type") == std::string::npos && file.nContent == 0) file.nContent = nObject;
    // Object streams hold the dictionaries that name the forms. Their text is gathered first and
    // searched after the loop, so the order of streams in the file doesn't matter. This copy must
    // precede the move below.
    if ((*it)[2].str().find("/ObjStm") != std::string::npos) strPacked += strOut;
    file.streams[nObject] = std::move(strOut);
  }
  const std::regex form("(/Fm\\d+) (\\d+) 0 R");
  for (auto it = std::sregex_iterator(strPacked.begin(), strPacked.end(), form); it != std::sregex_iterator(); ++it)
    file.forms[(*it)[1].str()] = std::stoi((*it)[2].str());
  return file;
}

ReadPage ReadContent(const std::string& strContent, const ReadFile* pFile = nullptr) {
  ReadPage page;
  std::vector<std::string> operands;
  std::string stack;  // 'M' marked content, 'T' a text object
  // PDF starts a page with black fill, spelled here just as the g branch would build it, so
  // setting black explicitly compares equal to never setting it.
  std::string strFont, strFill = "0 g";
  // The line's start, which Td moves and a shown text does not.
  double dSize = 0, tm[6] = {1, 0, 0, 1, 0, 0};
  const auto Fault = [&](const std::string& str) {
    if (page.strFault.empty()) page.strFault = str;
  };
  // Counts back from the last operand, 0 being the nearest to the operator. A missing operand
  // reads as 0.
  const auto Number = [&](std::size_t nBack) {
    return nBack < operands.size() ? std::strtod(operands[operands.size() - 1 - nBack].c_str(), nullptr) : 0.0;
  };
  std::size_t i = 0;
  while (i < strContent.size()) {
    const char ch = strContent[i];
    if (ch == ' ' || ch == '\n' || ch == '\r') {
      ++i;
    } else if (ch == '(') {
      std::string str;
      int nDepth = 1;
      for (++i; i < strContent.size() && nDepth > 0; ++i) {
        char c = strContent[i];
        if (c == '\\') {
          c = strContent[++i];
          if (c == 'r') c = '\r';
        } else if (c == '(') {
          // Balanced parentheses may stand unescaped in a literal: (a(b)c) yields a(b)c, and only
          // the one that brings the depth to 0 ends it.
          ++nDepth;
        } else if (c == ')' && --nDepth == 0) {
          break;
        }
        str += c;
      }
      ++i;
      operands.push_back(str);
    } else if (ch == '<' || ch == '>' || ch == '[' || ch == ']') {
      // Brackets are kept as one-character operands, so a property dictionary before BDC is merely
      // collected and dropped with the rest at the operator.
      operands.emplace_back(1, ch);
      ++i;
    } else {
      std::size_t j = i + 1;
      while (j < strContent.size() && std::string_view(" \n\r()<>[]/").find(strContent[j]) == std::string_view::npos)
        ++j;
      const std::string strToken = strContent.substr(i, j - i);
      i = j;
      if (ch == '/' || ch == '-' || ch == '.' || (ch >= '0' && ch <= '9')) {
        operands.push_back(strToken);
        // Skips the clearing at the end of the branch: operands must pile up until their operator
        // arrives.
        continue;
      }
      // Looks through the whole stack, since marked content opened inside a text object doesn't
      // end that object.
      const bool bInText = stack.find('T') != std::string::npos;
      if (strToken == "BT") {
        if (bInText) Fault("BT inside a text object");
        stack += 'T';
        for (int k = 0; k < 6; ++k) tm[k] = k == 0 || k == 3 ? 1 : 0;
      } else if (strToken == "ET" || strToken == "EMC") {
        // Only the innermost open item may be closed: after BT and BDC, an ET finds 'M' on top and
        // is a fault.
        if (stack.empty() || stack.back() != (strToken == "ET" ? 'T' : 'M'))
          Fault(strToken + " across another's bounds");
        if (!stack.empty()) stack.pop_back();
      } else if (strToken == "BDC" || strToken == "BMC") {
        stack += 'M';
      } else if (bInText &&
                 (strToken == "m" || strToken == "l" || strToken == "re" || strToken == "S" || strToken == "f" ||
                  strToken == "B" || strToken == "B*" || strToken == "Do" || strToken == "cm" || strToken == "q")) {
        Fault(strToken + " inside a text object");
      } else if (strToken == "Tf") {
        strFont = operands.size() >= 2 ? operands[operands.size() - 2] : "";
        dSize = Number(0);
      } else if (strToken == "g" || strToken == "rg") {
        const std::size_t nComponents = strToken == "g" ? 1 : 3;
        if (operands.size() < nComponents) Fault(strToken + " without its operands");
        strFill.clear();
        // Runs from the farthest operand to the nearest, which keeps the written order.
        for (std::size_t k = std::min(nComponents, operands.size()); k-- > 0;)
          strFill += operands[operands.size() - 1 - k] + ' ';
        strFill += strToken;
      } else if (strToken == "Tm") {
        for (int k = 0; k < 6; ++k) tm[k] = Number(static_cast<std::size_t>(5 - k));
      } else if (strToken == "Td") {
        // The line's start moves by (tx, ty) in text space.
        const double tx = Number(1), ty = Number(0);
        // The move is scaled by the matrix: with 12 0 0 12 100 200 in force, "2 0 Td" brings x to
        // 100 + 2 * 12 = 124.
        tm[4] += tx * tm[0] + ty * tm[2];
        tm[5] += tx * tm[1] + ty * tm[3];
      } else if (strToken == "Do" && pFile && !operands.empty() && pFile->forms.count(operands.back())) {
        // A form draws with the state it finds and leaves it as it was.
        const ReadPage form = ReadContent(pFile->streams.at(pFile->forms.at(operands.back())), pFile);
        if (!form.strFault.empty()) Fault("in a form: " + form.strFault);
        // Inserted where the form is drawn, so its texts keep their place in the order that the
        // comparison by index depends on.
        page.shown.insert(page.shown.end(), form.shown.begin(), form.shown.end());
      } else if (strToken == "Tj") {
        if (!bInText) Fault("Tj outside a text object");
        page.shown.push_back({strFont, dSize, strFill, tm[4], tm[5], operands.empty() ? "" : operands.back()});
      }
      operands.clear();
    }
  }
  if (!stack.empty()) Fault("left open: " + stack);
  return page;
}

// The same drawing on a page whose texts are chained and on one whose are
// not, and on a chained page with the forms of a template drawn the same
// way twice: texts in table cells, in two sizes and two colours, an empty
// one, one on a white cell, a rule between them and a row in a cell of its
// own.
TEST(PdfSurface, ChainedTextsStandWhereTextsOfTheirOwnStand) {
  platform::FontDesc small, large;
  small.nHeight = 150;
  large.nHeight = 180;
  const platform::HFONT hSmall = platform::CreateFontIndirect(small);
  const platform::HFONT hLarge = platform::CreateFontIndirect(large);
  const auto Draw = [&](platform::PdfSurface& dc) {
    const platform::HFONT hBefore = dc.SelectObject(hSmall);
    dc.SetTextBacking(false);
    {
      const platform::ScopedTag table(dc, "Table");
      for (int nRow = 0; nRow < 3; ++nRow) {
        const platform::ScopedTag row(dc, "TR");
        for (int nCell = 0; nCell < 4; ++nCell) {
          const platform::ScopedTag cell(dc, nRow == 0 ? "TH" : "TD");
          if (nCell == 2) dc.SelectObject(hLarge);
          if (nCell == 3) dc.SetTextColor(platform::RGB(0, 0, 255));
          // The shift of 37 per row makes line starts differ in x as well as y: row 2, cell 3
          // stands at 900 + 3000 - 74 = 3826. The text itself holds characters that a literal must
          // escape.
          dc.TextOut(900 + 1000 * nCell - 37 * nRow, -2000 - 200 * nRow, nRow == 1 && nCell == 1 ? "" : "x(1)\\");
          dc.SelectObject(hSmall);
          dc.SetTextColor(platform::RGB(0, 0, 0));
        }
        // Drawn while the row is still open, so a chained text object has to be closed before the
        // path begins.
        if (nRow == 1) {
          const platform::ScopedTag rule(dc, "Artifact");
          dc.MoveTo(900, -2300);
          dc.LineTo(5000, -2300);
        }
      }
    }
    {
      const platform::ScopedTag label(dc, "P");
      dc.SetTextBacking(true);
      dc.TextOut(900, -3000, "on white");
      dc.SetTextBacking(false);
      dc.MoveTo(900, -3100);
      dc.LineTo(2000, -3100);
      dc.TextOut(900, -3200, "after a line in the same element");
    }
    dc.TextOut(900, -3400, "last");
    dc.SelectObject(hBefore);
  };
  std::vector<ReadPage> pages;
  // 0 gives each text its own object, 1 chains them, 2 chains them and adds a template's forms.
  for (const int nKind : {0, 1, 2}) {
    SCOPED_TRACE(nKind);
    platform::PdfStringSink sink;
    {
      platform::PdfDocument pdf(sink, platform::PdfInfo{"T"});
      std::optional<platform::PdfTemplate> forms;
      if (nKind == 2) {
        // Both surfaces get the same drawing, from which the template takes its forms.
        platform::PdfSurface a(pdf, true), b(pdf, true);
        Draw(a);
        Draw(b);
        forms.emplace(a, b);
      }
      platform::PdfSurface dc(pdf, nKind > 0);
      Draw(dc);
      pdf.AddPage(dc, forms ? &*forms : nullptr);
      ASSERT_EQ(pdf.Finish(), "");
    }
    const ReadFile file = ReadStreams(sink.Bytes());
    EXPECT_EQ(file.forms.empty(), nKind < 2);
    ASSERT_EQ(file.streams.count(file.nContent), 1u);
    pages.push_back(ReadContent(file.streams.at(file.nContent), &file));
    EXPECT_EQ(pages.back().strFault, "");
    // Twelve cells less the empty one, plus the three texts after the table.
    EXPECT_EQ(pages.back().shown.size(), 14u);
  }
  for (std::size_t k = 0; k < pages[0].shown.size(); ++k) {
    for (const ReadPage& page : {pages[1], pages[2]}) {
      // A shorter list has already failed the count above; this only keeps the index in range.
      if (k >= page.shown.size()) break;
      const ShownText& a = pages[0].shown[k];
      const ShownText& b = page.shown[k];
      EXPECT_EQ(a.strFont, b.strFont) << k;
      EXPECT_EQ(a.dSize, b.dSize) << k;
      EXPECT_EQ(a.strFill, b.strFill) << k;
      // Chained positions are sums of relative moves, so they may differ by rounding.
      EXPECT_NEAR(a.x, b.x, 1e-6) << k;
      EXPECT_NEAR(a.y, b.y, 1e-6) << k;
      EXPECT_EQ(a.strCodes, b.strCodes) << k;
    }
  }
  platform::DeleteObject(hSmall);
  platform::DeleteObject(hLarge);
}

}  // namespace
