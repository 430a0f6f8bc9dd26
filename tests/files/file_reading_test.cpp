/*
 * Checks how files and FIFOs are read, on real ones made in a temporary folder: the same bytes on
 * each pass, a digest that tells an edit, and limits refused with an exact message. ReadToEnd
 * drains a source and PlaceInput makes the input of a limit case. A FIFO gets its writer in a
 * second thread, since opening either end waits for the other, and that thread is joined once the
 * call that opens the input has returned.
 */
#include "files/file_reading.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "tests/temp_dir.h"

namespace {

// Ends at the first Read that gives 0, which does not tell an end from a refusal; a test that
// cares asks Error() afterwards.
std::string ReadToEnd(platform::ByteSource& source) {
  std::string strBytes;
  char buffer[1000];
  for (std::size_t n; (n = source.Read(buffer, sizeof buffer)) > 0;) strBytes.append(buffer, n);
  return strBytes;
}

// A FIFO can be read only once; what the program reads twice is the copy.
TEST(RereadableFile, AFileOrAFifoReadsTheSameEachTime) {
  testutil::TempDir dir;
  const std::string strBytes = std::string(150000, 'a') + "end";
  for (const bool bFifo : {false, true}) {
    SCOPED_TRACE(bFifo ? "FIFO" : "regular file");
    const auto path = dir.Path() / (bFifo ? "fifo.csv" : "file.csv");
    std::thread writer;
    if (bFifo) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      writer = std::thread([&] { std::ofstream(path, std::ios::binary) << strBytes; });
    } else {
      dir.Write(path.filename().string(), strBytes);
    }
    platform::RereadableFile file(1024 * 1024);
    ASSERT_EQ(file.Open(path), "");
    // The join comes before the first ReadToEnd, so Open itself must have drained the FIFO: these
    // 150003 bytes are more than a Linux pipe holds by default (65536), and the writer could not
    // finish otherwise.
    if (writer.joinable()) writer.join();
    EXPECT_EQ(ReadToEnd(file), strBytes);
    file.Rewind();
    EXPECT_EQ(ReadToEnd(file), strBytes);
    EXPECT_EQ(file.Error(), "");
  }
}

// Two passes tell whether the file changed between them, whatever the edit.
TEST(RereadableFile, TheDigestOfAPassTellsAChangedFile) {
  testutil::TempDir dir;
  const std::string strBytes = "side_a,side_b\n10,20\n12,20\n";
  const auto path = dir.Write("panels.csv", strBytes);
  platform::RereadableFile file(1024);
  ASSERT_EQ(file.Open(path), "");
  ASSERT_EQ(ReadToEnd(file), strBytes);
  const std::uint64_t nFirst = file.Digest();
  file.Rewind();
  ASSERT_EQ(ReadToEnd(file), strBytes);
  EXPECT_EQ(file.Digest(), nFirst);
  // The edits are two digits swapped (12 to 21), which keeps both the length and the sum of the
  // bytes, then one byte more, one byte fewer, and nothing at all.
  for (const std::string& strEdited : {std::string("side_a,side_b\n10,20\n21,20\n"), strBytes + "\n",
                                       strBytes.substr(0, strBytes.size() - 1), std::string()}) {
    SCOPED_TRACE(strEdited);
    // Rewritten in place and not replaced by a new file, so the file opened above sees the edit
    // after Rewind without another Open.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << strEdited;
    file.Rewind();
    ASSERT_EQ(ReadToEnd(file), strEdited);
    EXPECT_NE(file.Digest(), nFirst);
  }
}

// An empty strReason means that the input is accepted.
struct LimitCase {
  const char* pszName;
  bool bFifo;
  std::size_t nBytes;
  std::string strReason;
};

// The case's bytes at path: a file, or a FIFO with a writer that gives them
// once a reader opens it (join the thread it gives).
std::thread PlaceInput(const std::filesystem::path& path, const LimitCase& c, const std::string& strBytes) {
  if (!c.bFifo) {
    std::ofstream(path, std::ios::binary) << strBytes;
    // A thread that runs nothing is not joinable, which is why callers ask before they join.
    return {};
  }
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // The path is copied but the bytes are not: the caller's string must live until the thread is
  // joined.
  return std::thread([path, &strBytes] { std::ofstream(path, std::ios::binary) << strBytes; });
}

TEST(RereadableFile, RefusesWhatIsLongerThanItsLimit) {
  const std::vector<LimitCase> cases = {
      {"a file at the limit", false, 1000, ""},
      {"a file a byte over", false, 1001, "it is larger than 1000 bytes"},
      {"a FIFO at the limit", true, 1000, ""},
      {"a FIFO a byte over", true, 1001, "it is larger than 1000 bytes"},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    testutil::TempDir dir;
    const auto path = dir.Path() / "panels.csv";
    const std::string strBytes(c.nBytes, 'x');
    std::thread writer = PlaceInput(path, c, strBytes);
    platform::RereadableFile file(1000);
    EXPECT_EQ(file.Open(path), c.strReason);
    if (writer.joinable()) writer.join();
    if (!c.strReason.empty()) continue;
    // Each reading counts from the start again, however often it is read.
    for (int nReading = 1; nReading <= 3; ++nReading) {
      SCOPED_TRACE("reading " + std::to_string(nReading));
      file.Rewind();
      EXPECT_EQ(ReadToEnd(file), strBytes);
      EXPECT_EQ(file.Error(), "");
    }
  }
}

// A document is read whole: up to its limit, from a file or a FIFO, and
// not a byte more.
TEST(ReadWholeFile, ReadsUpToItsLimitAndRefusesMore) {
  const std::vector<LimitCase> cases = {
      {"a file at the limit", false, 100000, ""},
      {"a file a byte over", false, 100001, "it is larger than 100000 bytes"},
      {"a FIFO at the limit", true, 100000, ""},
      {"a FIFO a byte over", true, 100001, "it is larger than 100000 bytes"},
      {"an empty file", false, 0, ""},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    testutil::TempDir dir;
    const auto path = dir.Path() / "panel.kvn";
    const std::string strBytes(c.nBytes, 'x');
    std::thread writer = PlaceInput(path, c, strBytes);
    // Text already there shows both outcomes: a refusal leaves it alone, and a success replaces
    // it, even with the nothing of an empty file.
    std::string strRead = "before";
    EXPECT_EQ(platform::ReadWholeFile(path, 100000, strRead), c.strReason);
    if (writer.joinable()) writer.join();
    EXPECT_EQ(strRead, c.strReason.empty() ? strBytes : "before");
  }
}

TEST(RereadableFile, AFileThatGrowsPastItsLimitIsRefusedWhenRead) {
  testutil::TempDir dir;
  const auto path = dir.Write("panels.csv", std::string(1000, 'x'));
  platform::RereadableFile file(1000);
  ASSERT_EQ(file.Open(path), "");
  // Open has already accepted the 1000 bytes, so the limit must also be counted while reading to
  // notice byte 1001.
  std::ofstream(path, std::ios::binary | std::ios::app) << "y";
  ReadToEnd(file);
  EXPECT_EQ(file.Error(), "it is larger than 1000 bytes");
}

TEST(RereadableFile, RefusesAFolderAndAMissingFile) {
  testutil::TempDir dir;
  platform::RereadableFile file(1000);
  EXPECT_EQ(file.Open(dir.Path()), "it is a folder");
  EXPECT_EQ(file.Open(dir.Path() / "missing.csv"), "No such file or directory");
}

}  // namespace
