/*
 * Reads literal CSV texts and compares the resulting table, or the error of a refusal, with the
 * expected one. The accepted and the malformed texts go through the reader twice, once whole and
 * once a byte at a time, so a result that hung on where a refill falls would differ. Accepted
 * tables are also written out and read again. The remaining tests cover line numbers, what a
 * refusal leaves in the table, very long fields and which fields get quotes.
 */
#include "model/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/model/csv_table.h"

namespace {

using testutil::CsvTable;
using testutil::ReadCsv;
using testutil::WriteCsv;

using Records = std::vector<std::vector<std::string>>;

// A source that gives one byte a read, so that every field and line break
// lies across the reader's refills.
class TrickleSource final : public platform::ByteSource {
 public:
  // Keeps only a view, so the text must outlive the source.
  explicit TrickleSource(std::string_view bytes) : m_bytes(bytes) {}
  std::size_t Read(char* pBuffer, std::size_t nCount) override {
    // A count of 0 tells the reader that the text has ended. The check also keeps front() from
    // being called on an empty view, which is undefined.
    if (m_bytes.empty() || nCount == 0) return 0;
    *pBuffer = m_bytes.front();
    m_bytes.remove_prefix(1);
    return 1;
  }

 private:
  std::string_view m_bytes;
};

// As ReadCsv reads the text, but a byte at a time.
std::optional<CsvError> ReadCsvInPieces(std::string_view bytes, CsvTable& table) {
  // The source lives only for this call; the table must not rely on it afterwards.
  TrickleSource source(bytes);
  return ReadCsv(source, table);
}

// Copies the fields into strings of its own, so that a whole table compares with a literal in one
// EXPECT_EQ. The header is record 0, and each record is read across ColumnCount() fields, which
// relies on the reader refusing rows of another width.
Records RecordsOf(const CsvTable& table) {
  Records records;
  for (std::size_t r = 0; r < table.RecordCount(); ++r) {
    records.emplace_back();
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) records.back().emplace_back(table.Field(r, c));
  }
  return records;
}

// The flags default to false, so a form states them only where the text starts with a byte-order
// mark or its header ends in CRLF.
struct Form {
  const char* pszName;
  std::string strText;
  Records records;
  bool bByteOrderMark = false;
  bool bCrlf = false;
};

TEST(Csv, FormsSpreadsheetsSaveAreRead) {
  // Some literals are split after \xBF because a hex escape takes in as many hex digits as follow:
  // "\xBFa" would be one escape, while "\xBFx" ends by itself. A doubled quote inside quotes
  // stands for one, so the field "say ""hi""" reads as say "hi". A row counts as blank when its
  // fields are all empty, quoted or not, which is why both , and "","" vanish; their width is not
  // checked against the header's.
  const std::vector<Form> forms = {
      {"plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"crlf", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, false, true},
      {"no final line break", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"no final line break after a quote", "a,b\r\n1,\"2\"", {{"a", "b"}, {"1", "2"}}, false, true},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "a,b\r\n1,2\r\n",
       {{"a", "b"}, {"1", "2"}},
       true,
       true},
      {"byte-order mark before a quote", "\xEF\xBB\xBF\"a\",b\n1,2\n", {{"a", "b"}, {"1", "2"}}, true},
      {"only the first mark is the file's",
       "\xEF\xBB\xBF\xEF\xBB\xBF"
       "a,b\n1,2\n",
       {{"\xEF\xBB\xBF"
         "a",
         "b"},
        {"1", "2"}},
       true},
      {"a mark further on is text", "a,b\n\xEF\xBB\xBFx,2\n", {{"a", "b"}, {"\xEF\xBB\xBFx", "2"}}},
      {"quoted comma and quotes", "a,b\n\"x,y\",\"say \"\"hi\"\"\"\n", {{"a", "b"}, {"x,y", "say \"hi\""}}},
      {"quoted line breaks kept as they are",
       "a,b\r\n\"1\r\n2\",\"3\n4\"\r\n",
       {{"a", "b"}, {"1\r\n2", "3\n4"}},
       false,
       true},
      {"carriage return inside quotes", "a,b\n\"x\ry\",1\n", {{"a", "b"}, {"x\ry", "1"}}},
      {"only quotes", "a,b\n\"\"\"\"\"\",\"\"\n", {{"a", "b"}, {"\"\"", ""}}},
      {"empty fields", "a,b,c\n,,x\n", {{"a", "b", "c"}, {"", "", "x"}}},
      {"trailing comma is an empty field", "a,b\n1,\n", {{"a", "b"}, {"1", ""}}},
      {"blanks belong to the field", "a, b \n 1 ,2\t\n", {{"a", " b "}, {" 1 ", "2\t"}}},
      {"blank rows are passed over", "\n\na,b\n\n1,2\n,\n\"\",\"\"\r\n3,4\n\n\n", {{"a", "b"}, {"1", "2"}, {"3", "4"}}},
      {"a blank row may be narrower or wider", "a,b,c\n,\n,,,,\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
      {"the header's line break decides", "a,b\n1,2\r\n3,4\r\n", {{"a", "b"}, {"1", "2"}, {"3", "4"}}},
      {"UTF-8 text",
       "name,b\n\xC3\x84rger \xE2\x9C\x93,\xF0\x9F\x98\x80\n",
       {{"name", "b"}, {"\xC3\x84rger \xE2\x9C\x93", "\xF0\x9F\x98\x80"}}},
      {"one column", "a\nx\n", {{"a"}, {"x"}}},
      {"header only", "a,b\n", {{"a", "b"}}},
      {"empty", "", {}},
      {"only a mark", "\xEF\xBB\xBF", {}, true},
      {"only blank lines", "\n\r\n,,\n", {}},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.pszName);
    CsvTable table;
    const std::optional<CsvError> error = ReadCsv(form.strText, table);
    // Stops the test on a refusal, as the table would then hold only part of the records. The
    // problem is read from the error only when there is one.
    ASSERT_FALSE(error) << error->strProblem;
    EXPECT_EQ(RecordsOf(table), form.records);
    EXPECT_EQ(table.m_bByteOrderMark, form.bByteOrderMark);
    EXPECT_EQ(table.m_bCrlf, form.bCrlf);

    // A fresh table, so that nothing from the first read can hide a difference in the second.
    CsvTable pieces;
    ASSERT_FALSE(ReadCsvInPieces(form.strText, pieces));
    EXPECT_EQ(RecordsOf(pieces), form.records);
    EXPECT_EQ(pieces.m_bByteOrderMark, form.bByteOrderMark);
    EXPECT_EQ(pieces.m_bCrlf, form.bCrlf);

    // What is read writes back and reads again to the same table.
    CsvTable again;
    // The tables are compared and not the texts, since blank rows and needless quotes of the input
    // are not in the table and cannot come back.
    ASSERT_FALSE(ReadCsv(WriteCsv(table), again));
    EXPECT_EQ(RecordsOf(again), form.records);
    EXPECT_EQ(again.m_bByteOrderMark, form.bByteOrderMark);
    EXPECT_EQ(again.m_bCrlf, form.bCrlf);
  }
}

TEST(Csv, LinesAreCountedAcrossQuotedLineBreaks) {
  CsvTable table;
  ASSERT_FALSE(ReadCsv("a,b\r\n\n\"1\n2\r\n3\",x\n\ny,z", table));
  // Must hold before the lines below index records up to 2.
  ASSERT_EQ(table.RecordCount(), 3u);
  EXPECT_EQ(table.FieldLine(0, 1), 1u);
  EXPECT_EQ(table.FieldLine(1, 0), 3u);
  EXPECT_EQ(table.FieldLine(1, 1), 5u);
  EXPECT_EQ(table.EndLine(1), 5u);
  EXPECT_EQ(table.FieldLine(2, 0), 7u);
  EXPECT_EQ(table.EndLine(2), 7u);
}

struct Refusal {
  std::string strText;
  std::size_t nLine;
  std::size_t nField;
  bool bInHeader;
  std::string strProblem;
};

TEST(Csv, MalformedTextIsRefusedWhereItStarts) {
  const std::vector<Refusal> refusals = {
      {"a,b\n1,\"2\n", 2, 1, false, "the quoted field is not closed"},
      {"a,b\n1,\"2\n\n\n", 2, 1, false, "the quoted field is not closed"},
      {"a,\"b", 1, 1, true, "the quoted field is not closed"},
      {"a,b\n\"1\n2\",3\n4,\"5\n", 4, 1, false, "the quoted field is not closed"},
      {"a,b\n1,\"x\"\"\n", 2, 1, false, "the quoted field is not closed"},
      {"a,b\n1,x\"y\n", 2, 1, false, "a quote inside a field that is not quoted"},
      {"a,b\n1,0.375\"\n", 2, 1, false, "a quote inside a field that is not quoted"},
      {"a,b\n \"1\",2\n", 2, 0, false, "a quote inside a field that is not quoted"},
      {"a,b\n1,\"x\"y\n", 2, 1, false, "text after the closing quote"},
      {"a,b\n\"x\" ,1\n", 2, 0, false, "text after the closing quote"},
      {"a,b\n\"1\n2\"3,4\n", 2, 0, false, "text after the closing quote"},
      {"a,b\n1,2\r3,4\n", 2, 1, false, "a carriage return without a line feed"},
      {"a,b\r1,2\r", 1, 1, true, "a carriage return without a line feed"},
      {"a,b\n1,\"2\"\r", 2, 1, false, "a carriage return without a line feed"},
      {"a,b\n1,2\r", 2, 1, false, "a carriage return without a line feed"},
      {"a,b\n1,\xC3\x28\n", 2, 1, false, "the text is not valid UTF-8"},
      {"a,b\n1,\"ok\n\xE9t\xE9\"\n", 2, 1, false, "the text is not valid UTF-8"},
      {"\xFF\xFE"
       "side_a,side_b",
       1, 0, true, "the text is not valid UTF-8"},
      {"a,b\n\xC0\xAF,1\n", 2, 0, false, "the text is not valid UTF-8"},
      {"a,b\n\xED\xA0\x80,1\n", 2, 0, false, "the text is not valid UTF-8"},
      {"a,b\n1,\xF4\x90\x80\x80\n", 2, 1, false, "the text is not valid UTF-8"},
      {"a,b\n1,\xE2\x9C\n", 2, 1, false, "the text is not valid UTF-8"},
      {"a,b\n1,2,3\n", 2, 2, false, "the row has more fields than the header's 2"},
      {"a,b\n1,2,\n", 2, 2, false, "the row has more fields than the header's 2"},
      {"a,b\n1,\"x\ny\",3\n", 3, 2, false, "the row has more fields than the header's 2"},
      {"a,b,c\n1,2\n", 2, 2, false, "the row ends before this field (it has 2 of the header's 3)"},
      {"a,b,c\n1\n", 2, 1, false, "the row ends before this field (it has 1 of the header's 3)"},
      {"a,b,c\n1,\"x\ny\"", 3, 2, false, "the row ends before this field (it has 2 of the header's 3)"},
      {"a,b\n\n\n\n1,\"x\"y", 5, 1, false, "text after the closing quote"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.strText);
    CsvTable table;
    const std::optional<CsvError> error = ReadCsv(refusal.strText, table);
    // Must stop the test here, since the next lines look into the error.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->strProblem, refusal.strProblem);
    EXPECT_EQ(error->nLine, refusal.nLine);
    EXPECT_EQ(error->nField, refusal.nField);
    EXPECT_EQ(error->bInHeader, refusal.bInHeader);

    const std::optional<CsvError> piecesError = ReadCsvInPieces(refusal.strText, table);
    ASSERT_TRUE(piecesError);
    EXPECT_EQ(piecesError->strProblem, refusal.strProblem);
    EXPECT_EQ(piecesError->nLine, refusal.nLine);
    EXPECT_EQ(piecesError->nField, refusal.nField);
  }
}

// The second row is cut off in its quoted field, so the header and the row 1,2 stay. The same
// table is then used for a text refused in its header and ends up with no records, which shows
// that a read drops what the table held before.
TEST(Csv, ARefusalKeepsTheWholeRecordsAboveIt) {
  CsvTable table;
  ASSERT_TRUE(ReadCsv("a,b\n1,2\n3,\"4", table));
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(RecordsOf(table), (Records{{"a", "b"}, {"1", "2"}}));
  ASSERT_TRUE(ReadCsv("a,\"b", table));
  EXPECT_EQ(table.RecordCount(), 0u);
}

TEST(Csv, ARecordLongerThanTheReadersBufferIsReadWhole) {
  const std::string strLong(300000, 'x');
  const std::string strText = "a,b\n\"" + strLong + "\n" + strLong + "\"," + strLong + "\n1,2\n";
  CsvTable table;
  ASSERT_FALSE(ReadCsv(strText, table));
  EXPECT_EQ(RecordsOf(table), (Records{{"a", "b"}, {strLong + "\n" + strLong, strLong}, {"1", "2"}}));
  EXPECT_EQ(table.FieldLine(2, 0), 4u);
}

TEST(Csv, FieldsAreQuotedOnlyWhereTheyMustBe) {
  // A comma, a quote, a line feed or a carriage return calls for quotes; blanks do not. A lone
  // quote becomes four: two for the doubled quote and two around it. A byte-order mark at a
  // field's start is quoted, because at the start of a file it would otherwise be taken for the
  // file's own mark.
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"", ""},
      {"P-101", "P-101"},
      {" blanks stay ", " blanks stay "},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"line\nbreak", "\"line\nbreak\""},
      {"line\r\nbreak", "\"line\r\nbreak\""},
      {"carriage\rreturn", "\"carriage\rreturn\""},
      {"\xEF\xBB\xBFmark first", "\"\xEF\xBB\xBFmark first\""},
      {"mark \xEF\xBB\xBF later", "mark \xEF\xBB\xBF later"},
      {"\xC3\x84rger", "\xC3\x84rger"},
  };
  for (const auto& [strField, strWritten] : fields) {
    SCOPED_TRACE(strField);
    // Starting from text that is already there shows that the field is appended and the rest left
    // alone.
    std::string strOut = "x,";
    AppendCsvField(strOut, strField);
    EXPECT_EQ(strOut, "x," + strWritten);
  }
}

}  // namespace
