// The PDFs Korvane writes, read back with poppler's and qpdf's tools: pages
// as the former writer drew them (its files for the same inputs are kept
// in data/), the same text and word boxes, faces, structure and outline,
// and a valid file whatever the texts hold.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/export/run_korvane.h"
#include "tests/image_difference.h"
#include "tests/temp_dir.h"

namespace {

// 5 March 2001, 12:00 UTC: the date the former writer's files carry.
constexpr const char* kFixedDate = "983793600";

testutil::RunResult RunKorvane(const testutil::TempDir& dir, const std::vector<std::string>& arguments) {
  testutil::RunOptions options;
  options.folder = dir.Path();
  options.environment["SOURCE_DATE_EPOCH"] = kFixedDate;
  return testutil::RunProgram(KORVANE_EXECUTABLE, arguments, options);
}

testutil::RunResult Tool(const testutil::TempDir& dir, const std::string& strTool, const std::vector<std::string>& arguments) {
  testutil::RunOptions options;
  options.folder = dir.Path();
  return testutil::RunProgram("/usr/bin/" + strTool, arguments, options);
}

// Every page at 150 dpi, in grey.
std::vector<QImage> Pages(const testutil::TempDir& dir, const std::string& strPdf) {
  const std::string strStem = "pages-" + std::filesystem::path(strPdf).stem().string();
  Tool(dir, "pdftoppm", {"-r", "150", "-gray", strPdf, strStem});
  std::vector<QImage> pages;
  for (int n = 1;; ++n) {
    std::filesystem::path page;
    for (const char* pszFormat : {"%s-%d.pgm", "%s-%02d.pgm", "%s-%03d.pgm"}) {
      char sz[256];
      std::snprintf(sz, sizeof sz, pszFormat, strStem.c_str(), n);
      if (std::filesystem::exists(dir.Path() / sz)) page = dir.Path() / sz;
    }
    if (page.empty()) break;
    pages.push_back(QImage(QString::fromStdString(page.string())));
    std::filesystem::remove(page);
  }
  return pages;
}

struct WordBox {
  std::string strWord;
  double box[4];
};

std::vector<WordBox> Words(const testutil::TempDir& dir, const std::string& strPdf) {
  const std::string strXml = Tool(dir, "pdftotext", {"-bbox", strPdf, "-"}).strStdout;
  const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  std::vector<WordBox> words;
  for (auto it = std::sregex_iterator(strXml.begin(), strXml.end(), word); it != std::sregex_iterator(); ++it)
    words.push_back({(*it)[5].str(), {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])}});
  return words;
}

// The former writer's files, each with the command that writes the same
// pages now.
struct FormerFile {
  const char* pszName;
  const char* pszFormer;
  std::vector<std::string> arguments;
};

std::vector<FormerFile> FormerFiles() {
  const std::string strSchedule = std::string(KORVANE_TEST_DATA) + "/package_100.csv";
  return {
      {"the default sheet", "former_sheet.pdf", {"--export", "new.pdf"}},
      {"a package of 100 panels with its summary", "former_package_100.pdf",
       {"--batch", strSchedule, "--export", "new.pdf", "--summary", "--quiet"}},
  };
}

TEST(PdfWriter, DrawsEveryPageAsTheFormerWriterDid) {
  for (const FormerFile& file : FormerFiles()) {
    SCOPED_TRACE(file.pszName);
    testutil::TempDir dir;
    std::filesystem::copy_file(std::filesystem::path(KORVANE_TEST_DATA) / file.pszFormer, dir.Path() / "former.pdf");
    const testutil::RunResult result = RunKorvane(dir, file.arguments);
    ASSERT_EQ(result.nExitCode, 0) << result.strStderr;

    const std::vector<QImage> former = Pages(dir, "former.pdf");
    const std::vector<QImage> now = Pages(dir, "new.pdf");
    ASSERT_FALSE(former.empty());
    ASSERT_EQ(now.size(), former.size());
    for (std::size_t i = 0; i < now.size(); ++i) EXPECT_EQ(testutil::PixelsOutOfPlace(now[i], former[i]), 0) << "page " << i + 1;

    // The same text, the diameter sign as φ, and each word's box where it was.
    const std::string strFormer = Tool(dir, "pdftotext", {"-layout", "former.pdf", "-"}).strStdout;
    const std::string strNow = Tool(dir, "pdftotext", {"-layout", "new.pdf", "-"}).strStdout;
    EXPECT_EQ(strNow, strFormer);
    EXPECT_NE(strNow.find("Use \u03C6"), std::string::npos);
    const std::vector<WordBox> formerWords = Words(dir, "former.pdf");
    const std::vector<WordBox> words = Words(dir, "new.pdf");
    ASSERT_EQ(words.size(), formerWords.size());
    double dWorst = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(words[i].strWord, formerWords[i].strWord) << i;
      for (int k = 0; k < 4; ++k) dWorst = std::max(dWorst, std::abs(words[i].box[k] - formerWords[i].box[k]));
    }
    EXPECT_LE(dWorst, 0.25);
  }
}

// The measure above, on what it must tell apart: the page as it is, and the
// page with a line or a glyph out of place, or with other values.
TEST(PdfWriter, TheMeasureOfPixelsOutOfPlaceSeesAMovedLineOrGlyph) {
  testutil::TempDir dir;
  std::filesystem::copy_file(std::filesystem::path(KORVANE_TEST_DATA) / "former_sheet.pdf", dir.Path() / "former.pdf");
  ASSERT_EQ(RunKorvane(dir, {"--export", "other.pdf", "--side-a", "12"}).nExitCode, 0);
  const QImage former = Pages(dir, "former.pdf").at(0);
  const QImage other = Pages(dir, "other.pdf").at(0);
  const auto Moved = [&](QRect part, QPoint by) {
    QImage image = former.convertToFormat(QImage::Format_RGB32);
    const QImage piece = image.copy(part);
    QPainter painter(&image);
    painter.fillRect(part, Qt::white);
    painter.drawImage(part.topLeft() + by, piece);
    return image;
  };
  // The title block's bottom rule (y 1.75 in), and the first digit of the
  // single diagonal's diameter.
  const QRect rule(140, 261, 1000, 2), digit(281, 534, 11, 20);
  struct Case {
    const char* pszWhat;
    QImage image;
    bool bOutOfPlace;
  } cases[] = {
      {"the page itself", former, false},
      {"the rule two pixels down", Moved(rule, {0, 2}), true},
      {"a digit two pixels right", Moved(digit, {2, 0}), true},
      {"side a 12 ft instead of 10", other, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    EXPECT_EQ(testutil::PixelsOutOfPlace(c.image, former) > 0, c.bOutOfPlace);
  }
}

TEST(PdfWriter, PassesQpdfsCheckAndEmbedsEveryFaceAsASubsetWithItsText) {
  for (const FormerFile& file : FormerFiles()) {
    SCOPED_TRACE(file.pszName);
    testutil::TempDir dir;
    ASSERT_EQ(RunKorvane(dir, file.arguments).nExitCode, 0);
    const testutil::RunResult check = Tool(dir, "qpdf", {"--check", "new.pdf"});
    EXPECT_EQ(check.nExitCode, 0) << check.strStdout << check.strStderr;
    EXPECT_EQ(check.strStdout.find("WARNING"), std::string::npos) << check.strStdout;
    EXPECT_EQ(check.strStderr, "");
    // name, type, encoding, embedded, subset, ToUnicode: each face once.
    const std::string strFonts = Tool(dir, "pdffonts", {"new.pdf"}).strStdout;
    const std::regex line("([A-Z]{6})\\+(KorvaneSheet[A-Za-z]+) +CID TrueType +Identity-H +yes +yes +yes");
    std::vector<std::string> faces;
    for (auto it = std::sregex_iterator(strFonts.begin(), strFonts.end(), line); it != std::sregex_iterator(); ++it)
      faces.push_back((*it)[2].str());
    EXPECT_EQ(faces, (std::vector<std::string>{"KorvaneSheetSans", "KorvaneSheetScript", "KorvaneSheetSymbol"}))
        << strFonts;
  }
}

// Each face a PDF embeds keeps its makers' copyright record, and the
// licence record where the face has one, as its licence asks of a copy.
TEST(PdfWriter, EveryEmbeddedFaceKeepsItsCopyrightAndLicenceRecords) {
  testutil::TempDir dir;
  ASSERT_EQ(RunKorvane(dir, {"--export", "sheet.pdf"}).nExitCode, 0);
  const std::string strJson = Tool(dir, "qpdf", {"--json=2", "--json-key=qpdf", "sheet.pdf"}).strStdout;
  const std::regex program("\"/FontFile2\": \"([0-9]+) 0 R\"");
  std::vector<std::string> faces;
  for (auto it = std::sregex_iterator(strJson.begin(), strJson.end(), program); it != std::sregex_iterator(); ++it)
    faces.push_back(Tool(dir, "qpdf", {"--show-object=" + (*it)[1].str(), "--filtered-stream-data", "sheet.pdf"}).strStdout);
  ASSERT_EQ(faces.size(), 3u);
  // Name records as Windows keeps them: UTF-16, big-endian.
  const auto Utf16 = [](std::string_view str) {
    std::string out;
    for (const char ch : str) out += std::string(1, '\0') + ch;
    return out;
  };
  const std::vector<std::vector<std::string>> records = {
      {"Korvane Sheet Sans", "Digitized data copyright (c) 2010 Google Corporation",
       "Licensed under the SIL Open Font License, Version 1.1"},
      {"Korvane Sheet Script", "Copyright 2006, 2009 for TeX Gyre extensions by B. Jackowski and J.M. Nowacki",
       "released under the GUST Font License"},
      {"Korvane Sheet Symbol", "Copyright 2006, 2009 for TeX Gyre extensions by B. Jackowski and J.M. Nowacki",
       "released under the GUST Font License"},
  };
  for (std::size_t i = 0; i < records.size(); ++i)
    for (const std::string& str : records[i])
      EXPECT_NE(faces[i].find(Utf16(str)), std::string::npos) << records[i][0] << ": " << str;
}

// What a screen reader is given: the parts in reading order, the result
// lines under their heading, the figures with their descriptions, the
// summary as a table with header cells; the border and rules left out.
TEST(PdfWriter, TheStructureTreeReadsTheSheetInOrder) {
  testutil::TempDir dir;
  ASSERT_EQ(RunKorvane(dir, {"--export", "sheet.pdf", "--project", "North Hall"}).nExitCode, 0);
  const std::string strTree = Tool(dir, "pdfinfo", {"-struct-text", "sheet.pdf"}).strStdout;
  const std::vector<std::string> inOrder = {
      "Document\n  Sect\n    Div\n",
      "\"Your Client\"",
      "\"North Hall\"",
      "\"Date:\"",
      "\"05Mar2001\"",
      "    Figure\n",
      "    H2 (block)\n      \"Input:\"",
      "\"Plate Size: a x b\"",
      "\"=     10.0'  x     20.0'\"",
      "    H2 (block)\n      \"Results:\"\n    P (block)\n      \"Use         22 x    1.184 for a single diagonal, or",
      "    P (block)\n      \"Use         16 x    0.811 for two double X members.",
      "    H2 (block)\n      \"Formulation:\"\n    Figure\n",
      "    Figure\n      \"a=    10.00'",
  };
  std::size_t nAt = 0;
  for (const std::string& str : inOrder) {
    const std::size_t nFound = strTree.find(str, nAt);
    ASSERT_NE(nFound, std::string::npos) << str << "\n" << strTree;
    nAt = nFound + str.size();
  }
  const std::string strInfo = Tool(dir, "pdfinfo", {"sheet.pdf"}).strStdout;
  EXPECT_NE(strInfo.find("Tagged:          yes"), std::string::npos) << strInfo;
  EXPECT_NE(strInfo.find("Title:           Korvane calculation sheet: North Hall"), std::string::npos) << strInfo;

  // The descriptions and the language, as qpdf reads the objects.
  const std::string strJson = Tool(dir, "qpdf", {"--json=2", "--json-key=qpdf", "sheet.pdf"}).strStdout;
  for (const char* psz : {"\"/Alt\": \"u:Plate sketch: a=    10.00', b=    20.00', tp= 0.375\\\"\"",
                          "\"/Alt\": \"u:Company logo\"", "\"/Alt\": \"u:Formulation: the brace as stiff in shear",
                          "\"/ActualText\": \"u:Use   \u03C6     22 x    1.184 for a single diagonal, or\"",
                          "\"/Lang\": \"u:en-US\"", "\"/Marked\": true"})
    EXPECT_NE(strJson.find(psz), std::string::npos) << psz;
}

TEST(PdfWriter, TheSummaryIsATableWithHeaderCells) {
  testutil::TempDir dir;
  dir.Write("panels.csv", "mark,side_a,side_b,thickness,correction,poisson\nP-1,10,20,0.375,0.8,0.3\nP-2,12,20,0.5,0.8,0.3\n");
  ASSERT_EQ(RunKorvane(dir, {"--batch", "panels.csv", "--export", "p.pdf", "--summary", "--quiet"}).nExitCode, 0);
  const std::string strTree = Tool(dir, "pdfinfo", {"-struct-text", "p.pdf"}).strStdout;
  const std::vector<std::string> inOrder = {
      "    H2 (block)\n      \"Schedule summary:\"\n    P (block)\n      \"Summary 1 of 1\"\n    Table (block)\n      TR\n"
      "        TH\n          \"Mark\"\n        TH\n          \"a (ft)\"",
      "        TH\n          \"Page\"\n      TR\n        TD\n          \"P-1\"\n        TD\n          \"10.0\"",
      "        TD\n          \"3\"\n    P (block)\n      \"Korvane Version 1.0",
      "\n  Sect\n",
  };
  std::size_t nAt = 0;
  for (const std::string& str : inOrder) {
    const std::size_t nFound = strTree.find(str, nAt);
    ASSERT_NE(nFound, std::string::npos) << str << "\n" << strTree;
    nAt = nFound + str.size();
  }
}

// A mark of ten million characters is cut in the outline as the summary's
// column cuts it: the file does not hold it whole, on any page.
TEST(PdfWriter, ABookmarkHoldsAMarkAsTheSummaryShowsIt) {
  testutil::TempDir dir;
  dir.Write("panels.csv", "mark,side_a,side_b,thickness,correction,poisson\n" + std::string(10'000'000, 'M') +
                              ",10,20,0.375,0.8,0.3\nP-2,12,20,0.5,0.8,0.3\n");
  ASSERT_EQ(RunKorvane(dir, {"--batch", "panels.csv", "--export", "p.pdf", "--summary", "--quiet"}).nExitCode, 0);
  EXPECT_LT(std::filesystem::file_size(dir.Path() / "p.pdf"), 200'000u);
  const std::string strJson = Tool(dir, "qpdf", {"--json=2", "--json-key=outlines", "p.pdf"}).strStdout;
  std::vector<std::string> titles;
  const std::regex title("\"title\": \"([^\"]*)\"");
  for (auto it = std::sregex_iterator(strJson.begin(), strJson.end(), title); it != std::sregex_iterator(); ++it)
    titles.push_back((*it)[1].str());
  ASSERT_EQ(titles.size(), 3u) << strJson;
  EXPECT_EQ(titles[0], "Summary");
  // The mark column's 1.25 in holds nine capital Ms and the ellipsis.
  EXPECT_EQ(titles[1], std::string(9, 'M') + "\u2026");
  EXPECT_EQ(titles[2], "P-2");
}

// Texts no reader expects still give a valid file whose text layer holds
// what the sheet shows: a character no face has is drawn as the face's box,
// as wide as the sheet reserved for it, and read as itself.
TEST(PdfWriter, HostileTextsGiveAValidFileThatSaysWhatItShows) {
  struct Case {
    const char* pszWhat;
    std::string strClient;
    std::vector<std::string> shown;  // what pdftotext must find
  };
  const std::string strLong(10000, 'W');
  const Case cases[] = {
      {"control characters", "Acme\x01\x1b[31mSteel\x7f", {"Acme", "Steel"}},
      {"an unpaired surrogate and bytes that are no UTF-8", "Ab\xED\xA0\x80" "cd\xFF\xFE" "ef", {"Ab\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "cd\xEF\xBF\xBD\xEF\xBF\xBD" "ef"}},
      {"10,000 characters, of which the page shows the first", strLong, {strLong.substr(0, 20)}},
      {"characters no face has", "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \xE2\xB9\xBF\xE2\xBA\x80",
       {"\xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x98\x80", "\xE2\xB9\xBF\xE2\xBA\x80"}},
      {"PDF's own delimiters", "(a) \\b) <c> [d] %e /f", {"(a) \\b) <c> [d] %e /f"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    testutil::TempDir dir;
    ASSERT_EQ(RunKorvane(dir, {"--export", "sheet.pdf", "--client", c.strClient, "--engineer", c.strClient}).nExitCode, 0);
    const testutil::RunResult check = Tool(dir, "qpdf", {"--check", "sheet.pdf"});
    EXPECT_EQ(check.nExitCode, 0) << check.strStdout << check.strStderr;
    const std::string strText = Tool(dir, "pdftotext", {"sheet.pdf", "-"}).strStdout;
    for (const std::string& str : c.shown) EXPECT_NE(strText.find(str), std::string::npos) << str << "\n" << strText;
  }
}

}  // namespace
