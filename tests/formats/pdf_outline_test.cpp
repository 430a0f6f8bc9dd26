/*
 * Checks a writer that adds bookmarks to a PDF by appending to it, on small PDFs built by hand.
 * AddOutline takes the writer through its order, Open, Add for each bookmark, then Finish, and
 * stops at the first problem. ReadOutline has the qpdf and pdfinfo commands read the result, and
 * ExpectLinkedOutline compares the links between the dictionaries with each other and with the raw
 * bytes. Pages count from 0 when given to the writer and from 1 when read back. The error cases
 * expect an exact message and an untouched file.
 */
#include "formats/pdf_outline.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/c_format.h"
#include "tests/temp_dir.h"

namespace {

using platform::FormatC;
using platform::PdfOutlineWriter;

// A PDF made by hand: objects numbered 1..n in the order given, a classic
// cross-reference table and a trailer whose root is object 1.
std::string BuildPdf(const std::vector<std::string>& objects, const std::string& strTrailerExtra = "") {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  // Each offset is taken before its object is added, so it points at the object's number: the
  // first is 9, just after the nine bytes of the header line.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += FormatC("%zu 0 obj\n", i + 1) + objects[i] + "\nendobj\n";
  }
  const std::size_t nXref = pdf.size();
  // The table also has an entry 0, the head of the free list, so five objects give "0 6" here and
  // /Size 6 below.
  pdf += FormatC("xref\n0 %zu\n0000000000 65535 f \n", objects.size() + 1);
  // An entry must be exactly 20 bytes long, the space before the line break included, because
  // readers find entry n by multiplying.
  for (std::size_t nOffset : offsets) pdf += FormatC("%010zu 00000 n \n", nOffset);
  pdf += FormatC("trailer\n<< /Size %zu /Root 1 0 R%s >>\nstartxref\n%zu\n%%%%EOF\n", objects.size() + 1,
                 strTrailerExtra.c_str(), nXref);
  return pdf;
}

std::string Page(int nParent) { return FormatC("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] >>", nParent); }

// Three pages whose objects are not in page order: pages 1, 2, 3 are objects 5, 3, 4.
std::string FlatPdf(const std::string& strCatalogExtra = "") {
  // /Kids has a line break between two references and another array comes after it, so the page
  // list must be read up to its own bracket and across any white space.
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R" + strCatalogExtra + " >>",
                   "<< /Type /Pages /Kids [5 0 R 3 0 R\n4 0 R] /Count 3 /ProcSet [/PDF /Text] >>", Page(2), Page(2),
                   Page(2)});
}

// nStatus is what pclose gives, a wait status and not an exit code, so it is only compared with 0;
// it stays -1 if the command could not be started.
struct Run {
  std::string strOut;
  int nStatus;
};
// The error stream is joined to the output so that a failed check can show the tool's own message.
// The output is read to its end before pclose, or a command with much to say could be cut off.
Run RunCommand(const std::string& strCommand) {
  Run run{{}, -1};
  FILE* pipe = ::popen((strCommand + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.strOut.append(buffer, n);
  run.nStatus = ::pclose(pipe);
  return run;
}

struct Bookmark {
  std::string strTitle;
  int nPage;  // from 1
};
bool operator==(const Bookmark& a, const Bookmark& b) { return a.strTitle == b.strTitle && a.nPage == b.nPage; }
// GoogleTest finds this by the argument's namespace and uses it to show bookmarks in a failed
// comparison.
void PrintTo(const Bookmark& b, std::ostream* os) { *os << "{" << b.strTitle << ", " << b.nPage << "}"; }

// The outline's dictionaries as qpdf reads them: the outline names its
// first and last bookmark and how many there are; each bookmark names the
// outline as its parent and its neighbours, so that the chain runs the same
// from either end.
void ExpectLinkedOutline(const std::filesystem::path& path, std::size_t nBookmarks) {
  const Run json = RunCommand("qpdf --json=2 --json-key=qpdf '" + path.string() + "'");
  ASSERT_EQ(json.nStatus, 0) << json.strOut;
  // In version 2 of qpdf's JSON the "qpdf" key holds two elements, some header data and then the
  // objects, keyed like "obj:12 0 R", with the trailer among them.
  const nlohmann::json objects = nlohmann::json::parse(json.strOut).at("qpdf").at(1);
  // A reference that names no object makes at() throw, which fails the test.
  const auto Object = [&](const std::string& strRef) -> const nlohmann::json& {
    return objects.at("obj:" + strRef).at("value");
  };
  // qpdf leaves out a link to an object that is not there, which the bytes
  // still hold: the links written are the links read.
  constexpr std::array<const char*, 6> kLinks{"/Parent", "/Prev", "/Next", "/First", "/Last", "/Count"};
  // Each object's newest bytes, by the reference that names it ("12 0 R").
  const std::string strPdf = testutil::TempDir::Read(path);
  std::map<std::string, std::string_view> written;
  // Walks the file from front to back, so an object written again by an update overwrites its
  // earlier entry. For a line "12 0 obj", nAt is the space before "obj" and the key becomes "12 0
  // R". The space also keeps "endobj" from matching. The views point into strPdf, which must stay
  // unchanged while the map is used.
  for (std::size_t nAt = strPdf.find(" obj\n"); nAt != std::string::npos; nAt = strPdf.find(" obj\n", nAt + 1)) {
    const std::size_t nStart = strPdf.rfind('\n', nAt) + 1;
    const std::size_t nEnd = strPdf.find("endobj", nAt);
    written[strPdf.substr(nStart, nAt - nStart) + " R"] = std::string_view(strPdf).substr(nAt, nEnd - nAt);
  }
  const auto ExpectNoDanglingLink = [&](const std::string& strRef, const nlohmann::json& dictionary) {
    // Asked first because the lookup with [] below would add an empty entry for an unknown
    // reference. The ASSERT leaves only this lambda, not the whole check.
    ASSERT_TRUE(written.contains(strRef)) << strRef;
    for (const char* pszKey : kLinks)
      EXPECT_EQ(written[strRef].find(pszKey) != std::string::npos, dictionary.contains(pszKey)) << written[strRef];
  };

  const std::string strOutlines = Object(objects.at("trailer").at("value").at("/Root")).at("/Outlines");
  const nlohmann::json& outlines = Object(strOutlines);
  EXPECT_EQ(outlines.value("/Type", ""), "/Outlines");
  EXPECT_EQ(outlines.value("/Count", -1), static_cast<int>(nBookmarks));
  ExpectNoDanglingLink(strOutlines, outlines);
  std::size_t nFound = 0;
  std::string strPrevious;
  // The bound ends a chain that runs in a circle: with 3 bookmarks expected, the walk stops at
  // nFound 4 and the count below fails instead of the test hanging.
  for (std::string strRef = outlines.value("/First", ""); !strRef.empty() && nFound <= nBookmarks; ++nFound) {
    SCOPED_TRACE("bookmark " + std::to_string(nFound + 1) + ", " + strRef);
    const nlohmann::json& item = Object(strRef);
    EXPECT_EQ(item.value("/Parent", ""), strOutlines);
    // strPrevious is still empty at the first bookmark, which therefore must have no /Prev.
    EXPECT_EQ(item.value("/Prev", ""), strPrevious);
    // A bookmark without bookmarks below it.
    EXPECT_FALSE(item.contains("/First") || item.contains("/Last") || item.contains("/Count")) << item.dump();
    ExpectNoDanglingLink(strRef, item);
    // Kept before strRef moves on; after the loop it names the bookmark that /Last must name.
    strPrevious = strRef;
    strRef = item.value("/Next", "");
  }
  EXPECT_EQ(nFound, nBookmarks);
  EXPECT_EQ(outlines.value("/Last", ""), strPrevious);
}

// The outline as qpdf reads it, and the file checked by qpdf and pdfinfo on the way.
std::vector<Bookmark> ReadOutline(const std::filesystem::path& path, int nPages) {
  const Run check = RunCommand("qpdf --check '" + path.string() + "'");
  EXPECT_EQ(check.nStatus, 0) << check.strOut;
  const Run info = RunCommand("pdfinfo '" + path.string() + "'");
  EXPECT_EQ(info.nStatus, 0) << info.strOut;
  const std::size_t nPagesAt = info.strOut.find("Pages:");
  EXPECT_NE(nPagesAt, std::string::npos) << info.strOut;
  // The checks here are EXPECT, since ASSERT cannot be used in a function that returns a value, so
  // the position is tested again before it is used. The 6 is the length of "Pages:", and atoi
  // skips the spaces that follow.
  if (nPagesAt != std::string::npos) {
    EXPECT_EQ(std::atoi(info.strOut.c_str() + nPagesAt + 6), nPages) << info.strOut;
  }
  // A complaint from pdfinfo counts even if its exit status is 0; RunCommand has put the error
  // stream into the same text.
  EXPECT_EQ(info.strOut.find("Error"), std::string::npos) << info.strOut;
  const Run json = RunCommand("qpdf --json --json-key=outlines '" + path.string() + "'");
  EXPECT_EQ(json.nStatus, 0) << json.strOut;
  std::vector<Bookmark> bookmarks;
  const nlohmann::json outline = nlohmann::json::parse(json.strOut);
  for (const auto& item : outline.at("outlines"))
    bookmarks.push_back({item.at("title").get<std::string>(), item.at("destpageposfrom1").get<int>()});
  // The count comes from qpdf's own list of bookmarks, so the two ways of reading the outline must
  // agree on it.
  ExpectLinkedOutline(path, bookmarks.size());
  return bookmarks;
}

// Gives the first problem met, or an empty string. After a problem neither Add nor Finish is
// called again, which the error tests depend on when they expect the file unchanged. pPages, if
// given, gets the page count as it stands after Open.
std::string AddOutline(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::size_t>>& items,
                       std::size_t* pPages = nullptr) {
  const int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) return "cannot open";
  PdfOutlineWriter writer(fd);
  std::string strProblem = writer.Open();
  if (pPages) *pPages = writer.PageCount();
  for (const auto& [strTitle, nPage] : items)
    if (strProblem.empty()) strProblem = writer.Add(strTitle, nPage);
  if (strProblem.empty()) strProblem = writer.Finish();
  ::close(fd);
  return strProblem;
}

TEST(PdfOutline, BookmarksOpenTheirPagesInOrder) {
  testutil::TempDir dir;
  const auto path = dir.Write("flat.pdf", FlatPdf());
  std::size_t nPages = 0;
  // Index 1 is the second page, which is object 3. A writer that took pages by object number (3,
  // 4, 5) would point SP-1 at object 4, the third page, and fail below.
  ASSERT_EQ(AddOutline(path, {{"SP-1", 1}, {"SP-2", 2}, {"Summary", 0}}, &nPages), "");
  EXPECT_EQ(nPages, 3u);
  EXPECT_EQ(ReadOutline(path, 3), (std::vector<Bookmark>{{"SP-1", 2}, {"SP-2", 3}, {"Summary", 1}}));
  // The reader opens with the outline shown.
  EXPECT_NE(testutil::TempDir::Read(path).find("/PageMode /UseOutlines"), std::string::npos);
}

// More bookmarks than the writer holds before it writes: their objects
// reach the file in pieces, each where the last one ended.
TEST(PdfOutline, ManyBookmarksAreWrittenInPieces) {
  testutil::TempDir dir;
  const auto path = dir.Write("many.pdf", FlatPdf());
  std::vector<std::pair<std::string, std::size_t>> items;
  std::vector<Bookmark> expected;
  for (std::size_t i = 0; i < 1500; ++i) {
    items.emplace_back("SP-" + std::to_string(i), i % 3);
    expected.push_back({"SP-" + std::to_string(i), static_cast<int>(i % 3) + 1});
  }
  ASSERT_EQ(AddOutline(path, items), "");
  // Guards the case itself: the update must exceed 131072 bytes, about 87 for each of the 1500
  // bookmarks. If the objects became much shorter, the test might no longer reach the writing in
  // pieces.
  EXPECT_GT(testutil::TempDir::Read(path).size(), FlatPdf().size() + 2 * 65536);
  EXPECT_EQ(ReadOutline(path, 3), expected);
}

// A PDF whose last line has no line break: the update begins on a line of
// its own all the same.
TEST(PdfOutline, FollowsAFileWithoutAFinalLineBreak) {
  testutil::TempDir dir;
  std::string strPdf = FlatPdf();
  // Takes away the line break after the end mark. The comparison below covers one byte more than
  // the old file, the line break that the writer has to add.
  strPdf.pop_back();
  const auto path = dir.Write("unended.pdf", strPdf);
  ASSERT_EQ(AddOutline(path, {{"only", 1}}), "");
  EXPECT_EQ(testutil::TempDir::Read(path).compare(0, strPdf.size() + 1, strPdf + "\n"), 0);
  EXPECT_EQ(ReadOutline(path, 3), (std::vector<Bookmark>{{"only", 2}}));
}

// The end of a PDF is looked for in its last kilobyte, as readers look:
// some writers pad the file after its last line.
TEST(PdfOutline, FindsTheEndInTheLastKilobyte) {
  testutil::TempDir dir;
  // The startxref line then begins some 920 bytes before the end, just inside the last 1024.
  const std::string strPdf = FlatPdf() + std::string(900, '\n');
  const auto path = dir.Write("padded.pdf", strPdf);
  ASSERT_EQ(AddOutline(path, {{"only", 2}}), "");
  EXPECT_EQ(ReadOutline(path, 3), (std::vector<Bookmark>{{"only", 3}}));
}

TEST(PdfOutline, WalksANestedPageTree) {
  testutil::TempDir dir;
  // Object 2 lists the page 3 and then the node 4, which lists 6 before 5, so in depth the pages
  // are objects 3, 6, 5 and not 3, 5, 6. Object 2 also has /Kids ahead of /Type, so the order of
  // the keys must not matter.
  const auto path = dir.Write(
      "nested.pdf",
      BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Kids [3 0 R 4 0 R] /Type /Pages /Count 3 >>", Page(2),
                "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R 5 0 R] /Count 2 >>", Page(4), Page(4)}));
  ASSERT_EQ(AddOutline(path, {{"a", 0}, {"b", 1}, {"c", 2}}), "");
  EXPECT_EQ(ReadOutline(path, 3), (std::vector<Bookmark>{{"a", 1}, {"b", 2}, {"c", 3}}));
  // The second page is object 6, the third object 5.
  const std::string pdf = testutil::TempDir::Read(path);
  EXPECT_NE(pdf.find("/Dest [6 0 R /XYZ null null null]"), std::string::npos);
}

TEST(PdfOutline, KeepsTheCatalogAndReplacesAnEarlierOutline) {
  testutil::TempDir dir;
  // The old /Outlines names object 9 in a file of five objects, so the earlier outline cannot be
  // read, only replaced.
  const auto path = dir.Write("old.pdf", FlatPdf(" /Lang (en-US) /Outlines 9 0 R /PageMode /UseNone"));
  const std::string strBefore = testutil::TempDir::Read(path);
  ASSERT_EQ(AddOutline(path, {{"only", 2}}), "");
  const std::string strAfter = testutil::TempDir::Read(path);
  // The old bytes stay as they were; the update follows them.
  EXPECT_EQ(strAfter.compare(0, strBefore.size(), strBefore), 0);
  // Only the appended part is searched, as the old bytes still hold /UseNone and the old
  // reference. The search for "9 0 R" would also match a new object 9 or 19, so adding bookmarks
  // to this test could trip it.
  const std::string strUpdate = strAfter.substr(strBefore.size());
  EXPECT_NE(strUpdate.find("/Lang (en-US)"), std::string::npos);
  EXPECT_EQ(strUpdate.find("/UseNone"), std::string::npos);
  EXPECT_EQ(strUpdate.find("9 0 R"), std::string::npos);
  EXPECT_EQ(ReadOutline(path, 3), (std::vector<Bookmark>{{"only", 3}}));
}

TEST(PdfOutline, ASecondUpdateGoesOnTopOfTheFirst) {
  testutil::TempDir dir;
  const auto path = dir.Write("twice.pdf", FlatPdf());
  ASSERT_EQ(AddOutline(path, {{"first", 0}}), "");
  // This run must start from the table and catalog that the first update added, and still reach
  // the page objects, which only the original table lists. The bookmark of the first run must be
  // gone from the result.
  ASSERT_EQ(AddOutline(path, {{"x", 2}, {"y", 1}}), "");
  EXPECT_EQ(ReadOutline(path, 3), (std::vector<Bookmark>{{"x", 3}, {"y", 2}}));
}

TEST(PdfOutline, AnyTitleReadsBackAsWritten) {
  testutil::TempDir dir;
  const auto path = dir.Write("titles.pdf", FlatPdf());
  // Each pair is the title given and the title read back. Only two differ: a line break and a tab
  // come back as spaces, and a byte that is not UTF-8 comes back as U+FFFD, the bytes EF BF BD.
  const std::vector<std::pair<std::string, std::string>> titles = {
      {"SP (1) \\ )(", "SP (1) \\ )("},
      {"\xCE\xBD = 0.30 \xC3\x84", "\xCE\xBD = 0.30 \xC3\x84"},
      {"bolt \xF0\x9F\x94\xA9", "bolt \xF0\x9F\x94\xA9"},
      {"two\nlines\tand tab", "two lines and tab"},
      {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
      {"", ""},
  };
  std::vector<std::pair<std::string, std::size_t>> items;
  std::vector<Bookmark> expected;
  for (const auto& [strIn, strOut] : titles) {
    items.emplace_back(strIn, 0);
    expected.push_back({strOut, 1});
  }
  ASSERT_EQ(AddOutline(path, items), "");
  EXPECT_EQ(ReadOutline(path, 3), expected);
}

TEST(PdfOutline, WithoutBookmarksTheFileIsUnchanged) {
  testutil::TempDir dir;
  const std::string pdf = FlatPdf();
  const auto path = dir.Write("none.pdf", pdf);
  // Open and Finish still run here, so a Finish without any Add must append nothing.
  ASSERT_EQ(AddOutline(path, {}), "");
  EXPECT_EQ(testutil::TempDir::Read(path), pdf);
}

struct TextCase {
  std::string strIn;
  std::string strOut;
};
class PdfTextStringTest : public testing::TestWithParam<TextCase> {};
TEST_P(PdfTextStringTest, IsUtf16WithItsMarkInHex) { EXPECT_EQ(platform::PdfTextString(GetParam().strIn), GetParam().strOut); }
// Characters past U+FFFF take two units: F0 9F 94 A9 is U+1F529; less 10000 that is F529, whose
// upper ten bits are 3D and lower ten 129, giving D83D and DD29. Control characters, 7F among
// them, become spaces. In a refused sequence each byte gives its own FFFD, so the overlong C0 AF
// gives two, and ED A0 80, which would be the surrogate D800, gives three. F4 90 80 80 would be
// 110000, one past the last character.
INSTANTIATE_TEST_SUITE_P(
    Texts, PdfTextStringTest,
    testing::Values(TextCase{"", "<FEFF>"}, TextCase{"A)", "<FEFF00410029>"}, TextCase{"\xCE\xBD", "<FEFF03BD>"},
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

// pszName becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct ErrorCase {
  const char* pszName;
  std::string strPdf;
  std::string strProblem;
};
class PdfOutlineErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(PdfOutlineErrorTest, IsRefusedAndLeavesTheFileAlone) {
  testutil::TempDir dir;
  const auto path = dir.Write("in.pdf", GetParam().strPdf);
  EXPECT_EQ(AddOutline(path, {{"x", 0}}), GetParam().strProblem);
  EXPECT_EQ(testutil::TempDir::Read(path), GetParam().strPdf);
}

// Cuts off the last startxref line, the offset and the end mark, as if the writing had stopped
// early.
std::string WithoutTail(std::string str) { return str.substr(0, str.rfind("startxref")); }

// An update after the file that marks one object free, as a program that
// removed it would write.
std::string WithObjectFreed(std::string str, int nObject) {
  const std::size_t nStartXref = str.rfind("startxref");
  // The 10 is the length of "startxref" and its line break; what follows up to the next line break
  // is the offset of the old table, which becomes /Prev.
  const std::string strPrev = str.substr(nStartXref + 10, str.find('\n', nStartXref + 10) - nStartXref - 10);
  const std::size_t nXref = str.size();
  // The section covers one object only, and the newest entry for a number counts: the object's
  // bytes are still in the file but it is no longer there for a reader. /Size 6 fits a file of
  // five objects, such as FlatPdf makes.
  str += FormatC("xref\n%d 1\n0000000000 00001 f \ntrailer\n<< /Size 6 /Root 1 0 R /Prev %s >>\n", nObject,
                 strPrev.c_str());
  return str + FormatC("startxref\n%zu\n%%%%EOF\n", nXref);
}
// strFrom must occur in str: otherwise find gives npos and replace throws. Only the first
// occurrence is changed.
std::string Replaced(std::string str, const std::string& strFrom, const std::string& strTo) {
  return str.replace(str.find(strFrom), strFrom.size(), strTo);
}

// XrefStream puts an object's first line where startxref points, as a compressed table would have
// it. The pages in Encrypted are readable, so only the trailer can give the reason. TreeIsACircle
// has a node that is its own child, and the walk must end with a message and not run on.
// NoSuchPage has a sound tree with no pages, so the fault lies in the bookmark: index 0 is named
// as page 1.
INSTANTIATE_TEST_SUITE_P(
    Damaged, PdfOutlineErrorTest,
    testing::Values(
        ErrorCase{"NotAPdf", "hello", "it is not a PDF or it is not complete"},
        ErrorCase{"Empty", "", "it is not a PDF or it is not complete"},
        ErrorCase{"Truncated", WithoutTail(FlatPdf()), "it is not a PDF or it is not complete"},
        ErrorCase{"XrefStream", Replaced(FlatPdf(), "xref\n0 6", "6 0 obj\n0 6"),
                  "its cross-reference table is missing or compressed, which is not supported"},
        ErrorCase{"Encrypted", BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] >>", Page(2)},
                                        " /Encrypt << /Filter /Standard >>"),
                  "it is encrypted"},
        ErrorCase{"NoPageTree", BuildPdf({"<< /Type /Catalog >>"}), "it has no page tree"},
        ErrorCase{"KidIsNoPage", BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] >>",
                                           "<< /Type /Font >>"}),
                  "its page tree is damaged"},
        ErrorCase{"KidIsMissing", BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [7 0 R] >>"}),
                  "its page tree names an object that is not there"},
        ErrorCase{"KidIsFreed", WithObjectFreed(FlatPdf(), 3), "its page tree names an object that is not there"},
        ErrorCase{"TreeIsACircle", BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R] >>"}),
                  "its page tree is too deep"},
        ErrorCase{"NoSuchPage", BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] >>"}),
                  "there is no page 1"}),
    [](const testing::TestParamInfo<ErrorCase>& caseInfo) { return std::string(caseInfo.param.pszName); });

}  // namespace
