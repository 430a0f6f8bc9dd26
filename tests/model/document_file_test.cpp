/*
 * Exercises the text form of a document and the saving of it. The first tests turn contents into
 * text with WriteDocumentFile, read text with ReadDocumentFile and compare the values; a table of
 * malformed texts then checks that a refusal names its problem and leaves the caller's contents as
 * they were. FailedSave works one level up: it saves a changed document through OnSaveDocument and
 * checks that a failure alters neither the old file, its folder nor the document's state. The last
 * tests cover the units key and format version 2.
 */
#include "model/document_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

#include "model/korvane_doc.h"
#include "tests/temp_dir.h"

namespace {

// The document's file as a save writes it.
std::string FileText(const DocumentFileContents& contents) {
  std::string strFile;
  EXPECT_EQ(WriteDocumentFile(contents, strFile), "");
  return strFile;
}

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The contents of a new document: side A is 10, thickness 0.375 and the client "Your Client".
// Tests of refused files look for these values to see that nothing was stored.
DocumentFileContents Defaults() { return ContentsOf(CKorvaneDoc()); }

// Both arguments are pasted in as raw JSON, so a caller can pass further members after the plate's
// own, or a version such as 1.5 or a quoted "1". The text starts with its opening brace at index
// 0, which tests rely on when they insert a key at index 1.
std::string ValidFile(const std::string& strPlate, const std::string& strVersion = "1") {
  return R"({"format": "korvane-document", "version": )" + strVersion + R"(, "plate": {)" + strPlate +
         R"(}, "project": {"client": "C", "project": "P", "task": "T", "project_no": "7", "engineer": "E"}})";
}
// Side A is 12 here and 10 in the defaults, so a file that was read can be told from one that was
// refused.
const std::string kPlate = R"("side_a": 12, "side_b": 8.5, "thickness": 0.5, "correction": 0.8, "poisson": 0.3)";

TEST(DocumentFile, WritesShortReadableNumbers) {
  const std::string strFile = FileText(Defaults());
  EXPECT_NE(strFile.find("\"format\": \"korvane-document\""), std::string::npos);
  EXPECT_NE(strFile.find("\"version\": 1"), std::string::npos);
  // The comma belongs to the match: "10.0," or a longer run of digits would fail. It matters most
  // for 0.8 and 0.3, which no float holds exactly; 0.3f printed as a double begins 0.3000000119.
  EXPECT_NE(strFile.find("\"side_a\": 10,"), std::string::npos) << strFile;
  EXPECT_NE(strFile.find("\"thickness\": 0.375,"), std::string::npos);
  EXPECT_NE(strFile.find("\"correction\": 0.8,"), std::string::npos);
  EXPECT_NE(strFile.find("\"poisson\": 0.3\n"), std::string::npos);
  EXPECT_NE(strFile.find("\"task\": \"Korvane \""), std::string::npos);
  EXPECT_EQ(strFile.find("Kex"), std::string::npos);  // company lines are not kept
}

TEST(DocumentFile, EveryFloatReadsBackBitForBit) {
  // Chosen at the edges of the type: both zeros, the smallest subnormal (1e-45f rounds to it), the
  // smallest normal value, the largest of either sign, and the neighbour just above 1. 16777216 is
  // 2^24, from where floats are 2 apart, so 16777218 is the next one.
  const float values[] = {0.0f, -0.0f, 1e-45f, 1.17549435e-38f, 0.1f, 0.3f, 0.8f, 1.0f / 3.0f, 16777216.0f,
                          16777218.0f, 3.4028235e38f, -3.4028235e38f, std::nextafter(1.0f, 2.0f), 123456.789f,
                          7.0e-10f, 9.999999e-5f};
  for (float f : values) {
    SCOPED_TRACE(f);
    DocumentFileContents written = Defaults();
    // All five numbers get the same value; the first and the last are then checked.
    written.plate = {f, f, f, f, f};
    DocumentFileContents read;
    ASSERT_EQ(ReadDocumentFile(FileText(written), read), "");
    EXPECT_EQ(Bits(read.plate.fSideA), Bits(f));
    EXPECT_EQ(Bits(read.plate.fPoisson), Bits(f));
  }
}

TEST(DocumentFile, ValidFormsAreRead) {
  // The forms differ in key order, number notation, surrounding white space and an unknown key,
  // yet give the same values: 5e-1 is 0.5 and 1.2E1 is 12. One set of expectations therefore
  // serves them all.
  const std::vector<std::string> forms = {
      ValidFile(kPlate),
      ValidFile(R"("poisson": 0.3, "correction": 0.8, "thickness": 5e-1, "side_b": 8.5, "side_a": 1.2E1)"),
      "\n\n  " + ValidFile(kPlate) + "\r\n",
      ValidFile(kPlate + R"(, "unit_system": "imperial")"),  // later additions are passed over
  };
  for (const std::string& strFile : forms) {
    SCOPED_TRACE(strFile);
    DocumentFileContents contents = Defaults();
    ASSERT_EQ(ReadDocumentFile(strFile, contents), "");
    EXPECT_EQ(contents.plate.fSideA, 12.0f);
    EXPECT_EQ(contents.plate.fSideB, 8.5f);
    EXPECT_EQ(contents.plate.fThickness, 0.5f);
    // These are the patterns of 0.8f and 0.3f, the floats nearest to the decimals in the file.
    EXPECT_EQ(Bits(contents.plate.fCorrection), 0x3F4CCCCDu);
    EXPECT_EQ(Bits(contents.plate.fPoisson), 0x3E99999Au);
    EXPECT_EQ(contents.strProjectNo, "7");
  }
}

TEST(DocumentFile, AnyOtherFileIsRefusedWithItsProblem) {
  // The second text need only occur somewhere in the error. 1e39 fits a double but not a float,
  // whose largest value is about 3.4e38, while 1e400 overflows even a double; both must give the
  // same message, quoting the number as the file spells it. The byte-order mark does not count as
  // bad JSON: the empty object behind it is refused for lacking the format. Of the two bad byte
  // sequences, C3 28 is a lead byte without its continuation, and ED A0 80 encodes a surrogate,
  // which UTF-8 forbids.
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {"hello", "not JSON"},
      {"{\"format\": \"korvane-document\"", "not JSON"},
      {"\xEF\xBB\xBF" "{}", "not a Korvane document"},
      {"[1, 2]", "not a Korvane document"},
      {"{\"format\": \"other\", \"version\": 1}", "not a Korvane document"},
      {"{\"version\": 1}", "not a Korvane document"},
      {ValidFile(kPlate, "3"), "newer version of Korvane (format version 3)"},
      {ValidFile(kPlate, "0"), "format version"},
      {ValidFile(kPlate, "1.5"), "format version"},
      {ValidFile(kPlate, "\"1\""), "format version"},
      {ValidFile(R"("side_a": 12, "side_b": 8.5, "thickness": 0.5, "correction": 0.8)"), "plate.poisson is missing"},
      {ValidFile(R"("side_a": "12", "side_b": 8.5, "thickness": 0.5, "correction": 0.8, "poisson": 0.3)"),
       "plate.side_a is not a number"},
      {ValidFile(R"("side_a": null, "side_b": 8.5, "thickness": 0.5, "correction": 0.8, "poisson": 0.3)"),
       "plate.side_a is not a number"},
      {ValidFile(R"("side_a": 12, "side_b": 1e39, "thickness": 0.5, "correction": 0.8, "poisson": 0.3)"),
       "plate.side_b: '1e39' is too large for Korvane"},
      {ValidFile(R"("side_a": 12, "side_b": 1e400, "thickness": 0.5, "correction": 0.8, "poisson": 0.3)"),
       "plate.side_b: '1e400' is too large for Korvane"},
      {ValidFile(R"("side_a": 12, "side_b": -1e999, "thickness": 0.5, "correction": 0.8, "poisson": 0.3)"),
       "plate.side_b: '-1e999' is too large for Korvane"},
      {ValidFile(R"("side_a": 12, "side_b": 8, "thickness": 5e38, "correction": 0.8, "poisson": 0.3)"),
       "plate.thickness: '5e38' is too large for Korvane"},
      {ValidFile(R"("side_a": 12, "side_b": 8, "thickness": NaN, "correction": 0.8, "poisson": 0.3)"), "not JSON"},
      {R"({"format": "korvane-document", "version": 1, "plate": {)" + kPlate + "}}", "\"project\" is missing"},
      {R"({"format": "korvane-document", "version": 1, "plate": 3, "project": {}})", "\"plate\" is missing"},
      {R"({"format": "korvane-document", "version": 1, "plate": {)" + kPlate +
           R"(}, "project": {"client": 1, "project": "P", "task": "T", "project_no": "7", "engineer": "E"}})",
       "project.client is not a text"},
      {R"({"format": "korvane-document", "version": 1, "plate": {)" + kPlate +
           R"(}, "project": {"client": "C", "project": "P", "task": "T", "project_no": "7"}})",
       "project.engineer is missing"},
      // A key given twice: a reader keeps one value and drops the other unseen.
      {ValidFile(kPlate + R"(, "side_a": 30)"), "the key plate.side_a is given twice"},
      {ValidFile(kPlate).replace(0, 1, R"({"version": 1, )"), "the key version is given twice"},
      {ValidFile(kPlate).replace(ValidFile(kPlate).find("\"C\""), 3, R"("C", "client": "D")"),
       "the key project.client is given twice"},
      {ValidFile(kPlate + R"(, "note": {"x": 1, "x": 2})"), "the key plate.note.x is given twice"},
      {ValidFile(kPlate + R"(, "x\u001b[2J": 1, "x\u001b[2J": 2)"), "the key plate.x\\x1b[2J is given twice"},
      {ValidFile(kPlate).replace(ValidFile(kPlate).find("\"C\""), 3, "\"\xC3\x28\""), "not UTF-8"},
      {ValidFile(kPlate).replace(ValidFile(kPlate).find("\"C\""), 3, "\"\xED\xA0\x80\""), "not UTF-8"},
  };
  for (const auto& [strFile, strProblem] : refusals) {
    SCOPED_TRACE(strFile);
    DocumentFileContents contents = Defaults();
    const std::string strError = ReadDocumentFile(strFile, contents);
    EXPECT_NE(strError.find(strProblem), std::string::npos) << strError;
    // ValidFile would have given 12 and "C". Several of these files have a good plate and fail
    // only in the project, so this also shows that the plate is not stored before the rest is
    // accepted.
    EXPECT_EQ(contents.plate.fSideA, 10.0f);
    EXPECT_EQ(contents.strClient, "Your Client");
  }
}

// The same key in different objects is no repetition.
TEST(DocumentFile, TheSameKeyInTwoObjectsIsRead) {
  // Here x occurs as plate.a.x and as plate.b.x; repetition counts within one object only.
  DocumentFileContents contents = Defaults();
  EXPECT_EQ(ReadDocumentFile(ValidFile(kPlate + R"(, "a": {"x": 1}, "b": {"x": 2})"), contents), "");
  EXPECT_EQ(contents.plate.fSideA, 12.0f);
}

TEST(DocumentFile, ValuesAFileCannotHoldAreNotWritten) {
  DocumentFileContents badText = Defaults();
  // The byte FF occurs nowhere in valid UTF-8.
  badText.strEngineer = "\xFF";
  DocumentFileContents infinite = Defaults();
  // JSON has no notation for infinity or NaN, so the writer has to refuse them by itself.
  infinite.plate.fThickness = std::numeric_limits<float>::infinity();
  DocumentFileContents notANumber = Defaults();
  notANumber.plate.fPoisson = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::pair<DocumentFileContents, std::string>> cases = {
      {badText, "a project text is not valid UTF-8"},
      {infinite, "the value of thickness is not a finite number"},
      {notANumber, "the value of poisson is not a finite number"},
  };
  for (const auto& [contents, strProblem] : cases) {
    SCOPED_TRACE(strProblem);
    // Filled beforehand, so that a refusal which cleared or partly wrote the output would show.
    std::string strFile = "as it was";
    EXPECT_EQ(WriteDocumentFile(contents, strFile), strProblem);
    EXPECT_EQ(strFile, "as it was");
  }
}

// Each test starts with two files in the folder: the target with old contents, and start.kvn, from
// which the document was opened. Since the two names differ, a title that changed too early can be
// seen.
class FailedSave : public testing::Test {
 protected:
  void SetUp() override {
    m_target = m_dir.Write("panel.kvn", "old contents\n");
    ASSERT_TRUE(m_doc.OnOpenDocument(m_dir.Write("start.kvn", "")).Ok());
    // Set after the document is opened, so that a failed save can be seen to keep the flag.
    m_doc.SetModifiedFlag();
  }
  // The save failed with the reason, and nothing else happened.
  void ExpectNothingChanged(const platform::FileStatus& status, const std::filesystem::path& path,
                            const std::string& strReason) {
    // A fatal failure here leaves only this helper; the test that called it runs on.
    ASSERT_FALSE(status.Ok());
    EXPECT_NE(status.strError.find(path.string()), std::string::npos) << status.strError;
    EXPECT_NE(status.strError.find(strReason), std::string::npos) << status.strError;
    EXPECT_EQ(testutil::TempDir::Read(m_target), "old contents\n");
    // The two are panel.kvn and start.kvn.
    EXPECT_EQ(m_dir.EntryCount(), 2u);  // no temporary file left behind
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_doc.GetTitle(), "start.kvn");
  }
  testutil::TempDir m_dir;
  std::filesystem::path m_target;
  CKorvaneDoc m_doc;
};

TEST_F(FailedSave, TargetIsAFolder) {
  const auto folder = m_dir.Path() / "folder.kvn";
  std::filesystem::create_directory(folder);
  const platform::FileStatus status = m_doc.OnSaveDocument(folder);
  // Removed before the check, which would otherwise count three entries. This remove takes only an
  // empty folder and throws if the save left something inside.
  std::filesystem::remove(folder);
  ExpectNothingChanged(status, folder, "it is a folder");
}

TEST_F(FailedSave, FolderDoesNotExist) {
  const auto path = m_dir.Path() / "no such folder" / "panel.kvn";
  ExpectNothingChanged(m_doc.OnSaveDocument(path), path, "No such file or directory");
}

TEST_F(FailedSave, FolderIsNotWritable) {
  // Permission bits do not stop root; /proc takes no new files from anyone.
  const auto path = std::filesystem::path("/proc/panel.kvn");
  const platform::FileStatus status = m_doc.OnSaveDocument(path);
  ExpectNothingChanged(status, path, "");
  if (::geteuid() != 0) {
    // Read and execute without write lets the folder be entered, but no entry can be created,
    // renamed or removed in it.
    std::filesystem::permissions(m_dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const platform::FileStatus denied = m_doc.OnSaveDocument(m_target);
    // Given back before the expectations run, and needed before anything in the folder can be
    // deleted.
    std::filesystem::permissions(m_dir.Path(), std::filesystem::perms::owner_all);
    ExpectNothingChanged(denied, m_target, "Permission denied");
  }
}

TEST_F(FailedSave, DiskFull) {
  // A file size limit makes write() fail partway, as a full disk does.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit tiny = saved;
  // Far shorter than a document's text, so the write starts and then fails. Only the soft limit is
  // lowered: an ordinary process could not raise a lowered hard limit again.
  tiny.rlim_cur = 64;
  // By default this signal would end the test process. Once it is ignored, the write returns EFBIG
  // instead, whose message is "File too large".
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  const platform::FileStatus status = m_doc.OnSaveDocument(m_target);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // Restored after the limit, which holds for the whole process and would also stop a test log
  // written to a file.
  std::signal(SIGXFSZ, previous);
  ExpectNothingChanged(status, m_target, "File too large");
}

// The counterpart on the same fixture: what the failures must leave alone changes here.
TEST_F(FailedSave, SucceedsOverTheOldFileKeepingItsPermissions) {
  // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so it has to
  // be carried over from the old file.
  std::filesystem::permissions(m_target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
  ASSERT_TRUE(m_doc.OnSaveDocument(m_target).Ok());
  EXPECT_NE(testutil::TempDir::Read(m_target).find("korvane-document"), std::string::npos);
  EXPECT_EQ(std::filesystem::status(m_target).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  // Still two entries: the target was replaced and no temporary file stayed beside it.
  EXPECT_EQ(m_dir.EntryCount(), 2u);
  EXPECT_FALSE(m_doc.IsModified());
  EXPECT_EQ(m_doc.GetTitle(), "panel.kvn");
}

}  // namespace

namespace {

TEST(DocumentFile, AMetricDocumentSaysSoAndIsVersionTwo) {
  DocumentFileContents metric = Defaults();
  metric.units = UnitSystem::kMetric;
  metric.plate = {3.05f, 6.1f, 9.5f, 0.8f, 0.3f};
  // Pairs the US values with their metric ones; 10 feet are 3.048 metres, held here as 3.05.
  metric.lastSwitch = UnitSwitch{{10.0f, 20.0f, 0.375f, 0.8f, 0.3f}, metric.plate};
  const std::string strFile = FileText(metric);
  // Matching across the line breaks also fixes the order: the units come straight after the
  // version.
  EXPECT_NE(strFile.find("\"version\": 2,\n  \"units\": \"metric\",\n"), std::string::npos) << strFile;
  EXPECT_NE(strFile.find("\"side_a\": 3.05,"), std::string::npos) << strFile;
  EXPECT_NE(strFile.find("\"thickness\": 9.5,"), std::string::npos) << strFile;
  DocumentFileContents read;
  // Set before reading, because in a fresh object it would be empty anyway and the check below
  // would prove nothing.
  read.lastSwitch = metric.lastSwitch;
  ASSERT_EQ(ReadDocumentFile(strFile, read), "");
  EXPECT_EQ(read.units, UnitSystem::kMetric);
  EXPECT_TRUE(SameBits(read.plate, metric.plate));
  // The switch is the open document's, not the file's.
  EXPECT_FALSE(read.lastSwitch);

  // A US document is written as it always was, with no key for its units.
  const std::string strUs = FileText(Defaults());
  EXPECT_EQ(strUs.find("units"), std::string::npos);
  EXPECT_NE(strUs.find("\"version\": 1,"), std::string::npos);
}

TEST(DocumentFile, TheUnitsKey) {
  // Replacing zero characters at index 1 inserts the key just behind the opening brace. Version 2
  // without the key means US units. The last two rows share one number: 1.04e38 metres are about
  // 3.41e38 feet, above the largest float of about 3.40e38, while the same number taken as US
  // units fits and is read.
  const struct {
    std::string strFile;
    std::string strProblem;  // empty: reads
    UnitSystem units;
  } cases[] = {
      {ValidFile(kPlate), "", UnitSystem::kUs},
      {ValidFile(kPlate, "2"), "", UnitSystem::kUs},
      {ValidFile(kPlate, "2").replace(1, 0, R"("units": "metric", )"), "", UnitSystem::kMetric},
      {ValidFile(kPlate, "2").replace(1, 0, R"("units": "us", )"), "", UnitSystem::kUs},
      {ValidFile(kPlate, "2").replace(1, 0, R"("units": "SI", )"), "the value units is not", UnitSystem::kUs},
      {ValidFile(kPlate, "2").replace(1, 0, R"("units": 1, )"), "the value units is not", UnitSystem::kUs},
      {ValidFile(kPlate, "2").replace(1, 0, R"("units": "us", "units": "metric", )"), "the key units is given twice",
       UnitSystem::kUs},
      // Metres that are more feet than a float holds.
      {ValidFile(R"("side_a": 1.04e38, "side_b": 8.5, "thickness": 0.5, "correction": 0.8, "poisson": 0.3)", "2")
           .replace(1, 0, R"("units": "metric", )"),
       "plate.side_a: '1.04e38' is too large for Korvane", UnitSystem::kUs},
      {ValidFile(R"("side_a": 1.04e38, "side_b": 8.5, "thickness": 0.5, "correction": 0.8, "poisson": 0.3)", "2"), "",
       UnitSystem::kUs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.strFile);
    DocumentFileContents contents = Defaults();
    const std::string strError = ReadDocumentFile(c.strFile, contents);
    if (c.strProblem.empty()) {
      EXPECT_EQ(strError, "");
      EXPECT_EQ(contents.units, c.units);
    } else {
      EXPECT_NE(strError.find(c.strProblem), std::string::npos) << strError;
      // Some refused files do say metric, such as the one whose side is too large, so this shows
      // that the units are not stored ahead of the plate.
      EXPECT_EQ(contents.units, UnitSystem::kUs);
      EXPECT_EQ(contents.plate.fSideA, 10.0f);
    }
  }
}

}  // namespace
