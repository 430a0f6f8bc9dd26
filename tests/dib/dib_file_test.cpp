// BMP files: writing, reading back, and the files ReadFromFile refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "dib/dib.h"
#include "framework/archive.h"
#include "files/memory_file.h"
#include "files/posix_file.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "tests/dib/bitmap_builder.h"
#include "tests/temp_dir.h"

namespace {

using testutil::BitmapShape;
using testutil::ExpectEmpty;
using testutil::BmpFile;
using testutil::MessageCapture;
using testutil::PutLe16;
using testutil::PutLe32;
using Bytes = std::vector<std::uint8_t>;

// Pushes BMP data through CDib's WriteToFile, ReadFromFile and Serialize, then compares bytes,
// fields and caught messages. Most inputs start from a good 1086-byte file (14 + 40 + 1024 + 8)
// that small helpers patch or cut, so a refusal can be put down to one change. Four small File
// classes cut reads short, understate a length, run out of room or produce zeros, which a plain
// memory file does not do. Failures are expected as a false result or a single reported message,
// not as an exception. A MessageCapture must therefore be alive before the call whose messages are
// checked.
const std::vector<std::string> kReadError = {"Read error"};
// Tests compare the whole message list with these vectors, so a failure must report exactly once
// and with this exact spelling and case. A second report fails a test just as a missing one does.
const std::vector<std::string> kWriteError = {"write error"};

// A file that says it is nLength long but gives out only its first nGiven
// bytes, as a file cut short while it is read.
class ShortReadFile final : public platform::File {
 public:
  // The parameter is passed on without a move because m_nLength takes its size after m_file has
  // been built from it; members are initialised in the order they are declared.
  ShortReadFile(Bytes bytes, std::size_t nGiven) : m_file(bytes), m_nLength(bytes.size()), m_nGiven(nGiven) {}
  std::size_t Read(void* pBuffer, std::size_t nCount) override {
    // The inner min keeps the unsigned subtraction from wrapping if the position is past nGiven.
    // With nGiven 30 and the position at 14, a request for 40 bytes gets 16, and the next one gets
    // 0.
    const std::size_t nLeft = m_nGiven - std::min<std::size_t>(m_nGiven, m_file.GetPosition());
    return m_file.Read(pBuffer, std::min(nCount, nLeft));
  }
  void Write(const void*, std::size_t) override { throw platform::FileException("read only"); }
  // Still the full length, so a check made against the length beforehand passes and only the count
  // returned by Read shows that bytes are missing.
  std::uint64_t GetLength() const override { return m_nLength; }
  std::uint64_t GetPosition() const override { return m_file.GetPosition(); }

 private:
  platform::MemoryFile m_file;
  std::size_t m_nLength;
  std::size_t m_nGiven;
};

// A file that says it is nLength long but has more to give, as one that
// grows while it is read.
class GrowingFile final : public platform::File {
 public:
  GrowingFile(Bytes bytes, std::size_t nLength) : m_file(bytes), m_nLength(nLength) {}
  // Not capped at m_nLength: bytes past the reported length really do arrive. A reader that looked
  // only at the counts from Read would succeed, so a refusal has to come from GetLength.
  std::size_t Read(void* pBuffer, std::size_t nCount) override { return m_file.Read(pBuffer, nCount); }
  void Write(const void*, std::size_t) override { throw platform::FileException("read only"); }
  std::uint64_t GetLength() const override { return m_nLength; }
  std::uint64_t GetPosition() const override { return m_file.GetPosition(); }

 private:
  platform::MemoryFile m_file;
  std::size_t m_nLength;
};

// A disk that fills up after nCapacity bytes.
class FullDiskFile final : public platform::File {
 public:
  explicit FullDiskFile(std::size_t nCapacity) : m_nCapacity(nCapacity) {}
  std::size_t Read(void*, std::size_t) override { return 0; }
  void Write(const void* pBuffer, std::size_t nCount) override {
    // A write that does not fit is refused whole, before anything is stored. With capacity 2, a
    // 3-byte write throws and leaves the file at 0 bytes, not at 2.
    if (m_file.GetLength() + nCount > m_nCapacity) throw platform::FileException("No space left on device");
    m_file.Write(pBuffer, nCount);
  }
  std::uint64_t GetLength() const override { return m_file.GetLength(); }
  std::uint64_t GetPosition() const override { return m_file.GetPosition(); }
  const Bytes& Written() const { return m_file.Bytes(); }

 private:
  platform::MemoryFile m_file;
  std::size_t m_nCapacity;
};

// A long file of zeros after a given start, held in no memory.
class ZeroFile final : public platform::File {
 public:
  ZeroFile(Bytes start, std::uint64_t nLength) : m_start(std::move(start)), m_nLength(nLength) {}
  std::size_t Read(void* pBuffer, std::size_t nCount) override {
    // Clipped to what is left of the length, so m_nPosition cannot pass m_nLength and the
    // subtraction cannot wrap. At the end n is 0 and Read returns 0.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(nCount, m_nLength - m_nPosition));
    auto* p = static_cast<std::uint8_t*>(pBuffer);
    for (std::size_t i = 0; i < n && m_nPosition + i < m_start.size(); ++i) p[i] = m_start[m_nPosition + i];
    if (m_nPosition + n > m_start.size()) {
      // Number of bytes the loop above has already filled from m_start. With a 58-byte start, a
      // read of 100 at position 50 copies 8 bytes and zeroes the other 92; from position 58 on,
      // the whole block is zeroed.
      const std::size_t nFrom = m_nPosition >= m_start.size() ? 0 : m_start.size() - m_nPosition;
      std::memset(p + nFrom, 0, n - nFrom);
    }
    m_nPosition += n;
    return n;
  }
  void Write(const void*, std::size_t) override { throw platform::FileException("read only"); }
  std::uint64_t GetLength() const override { return m_nLength; }
  std::uint64_t GetPosition() const override { return m_nPosition; }

 private:
  Bytes m_start;
  std::uint64_t m_nLength;
  std::uint64_t m_nPosition = 0;
};

// Copies the resource in its packed form, header first and without the 14-byte file header, so it
// can be compared and extended freely.
Bytes ResourceBytes(int nId) {
  const auto* p = static_cast<const std::uint8_t*>(FindBitmapResource(nId));
  return Bytes(p, p + SizeofBitmapResource(nId));
}

// What WriteToFile must write for a packed bitmap whose pixels follow its
// colour table.
Bytes ExpectedFile(const Bytes& packed, std::uint32_t nColorEntries) {
  Bytes file(14, 0);
  file[0] = 'B';
  file[1] = 'M';
  // The pixel offset is 14 + 40 plus 4 bytes for each colour: 118 for 16 colours, 54 for none. The
  // size field at offset 2 stays 0 here, unlike in BmpFile, which fills it in.
  PutLe32(file, 10, 54 + 4 * nColorEntries);
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

// 4 x 2 at 8 bits: 256 colours, 8 pixel bytes.
BitmapShape Base() { return BitmapShape{}; }

Bytes BaseFile() { return BmpFile(Base()); }

// Takes the bytes by value, so each case patches its own copy and the cases cannot affect one
// another.
Bytes With(Bytes bytes, const std::function<void(Bytes&)>& change) {
  change(bytes);
  return bytes;
}

// Meant for sizes below the current one; resize would pad a larger size with zeros instead of
// failing.
Bytes Cut(Bytes bytes, std::size_t nSize) {
  bytes.resize(nSize);
  return bytes;
}

// Header fields, as offsets into a BMP file.
constexpr std::size_t kOffBits = 10, kWidth = 18, kHeight = 22, kBitCount = 28, kSizeImage = 34, kClrUsed = 46;

// Goes from resource to file, back into a second bitmap and out again, expecting the same bytes
// both times. One picture has a colour table and one has none, so both layouts are covered.
TEST(DibFile, BothPicturesWriteOutAndReadBackByteForByte) {
  const struct {
    int nId;
    const char* pszFile;
    std::int32_t nEntries;
  } pictures[] = {{IDB_LOGO, KORVANE_RES_DIR "/logo.bmp", 16}, {IDB_FORMULATION, KORVANE_RES_DIR "/formulation.bmp", 0}};
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.pszFile);
    const Bytes packed = ResourceBytes(picture.nId);
    const Bytes expected = ExpectedFile(packed, static_cast<std::uint32_t>(picture.nEntries));
    MessageCapture messages;

    CDib dib;
    ASSERT_TRUE(dib.AttachMemory(FindBitmapResource(picture.nId)));
    platform::MemoryFile written;
    ASSERT_TRUE(dib.WriteToFile(written));
    EXPECT_TRUE(written.Bytes() == expected);

    platform::MemoryFile input(written.Bytes());
    CDib back;
    ASSERT_TRUE(back.ReadFromFile(input));
    // AttachMemory was given the resource's own memory, whereas a bitmap that was read has to own
    // both its header block and its pixels.
    EXPECT_TRUE(back.m_bOwnHeader);
    EXPECT_TRUE(back.m_bOwnBits);
    EXPECT_EQ(back.GetPixelSize(), dib.GetPixelSize());
    EXPECT_EQ(back.m_nColorEntries, picture.nEntries);
    EXPECT_EQ(back.m_nImageBytes, dib.m_nImageBytes);
    // The table pointer is expected right behind the 40-byte header even for the picture with 0
    // entries; it is the missing palette that marks a picture without colours.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(back.m_pColorTable),
              reinterpret_cast<const std::uint8_t*>(back.m_pHeader) + 40);
    EXPECT_EQ(back.m_hPal != nullptr, picture.nEntries > 0);
    if (back.m_hPal != nullptr) {
      EXPECT_EQ(back.m_hPal->Entries(), dib.m_hPal->Entries());
    }
    platform::MemoryFile again;
    ASSERT_TRUE(back.WriteToFile(again));
    EXPECT_TRUE(again.Bytes() == expected);

    // The committed file is the same picture; only its size field, which
    // WriteToFile leaves 0, differs.
    platform::PosixFile disk(picture.pszFile, platform::PosixFile::Mode::Read);
    CDib fromDisk;
    ASSERT_TRUE(fromDisk.ReadFromFile(disk));
    platform::MemoryFile rewritten;
    ASSERT_TRUE(fromDisk.WriteToFile(rewritten));
    EXPECT_TRUE(rewritten.Bytes() == expected);
    EXPECT_TRUE(messages.Messages().empty());
  }
}

TEST(DibFile, TheFileHeaderNamesThePixelOffset) {
  MessageCapture messages;
  CDib logo;
  ASSERT_TRUE(logo.AttachMemory(FindBitmapResource(IDB_LOGO)));
  platform::MemoryFile file;
  ASSERT_TRUE(logo.WriteToFile(file));
  const Bytes& bytes = file.Bytes();
  ASSERT_EQ(bytes.size(), 14u + 40 + 64 + 528);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(testutil::GetLe32(bytes, 2), 0u);   // bfSize
  EXPECT_EQ(testutil::GetLe32(bytes, 6), 0u);   // both reserved words
  EXPECT_EQ(testutil::GetLe32(bytes, 10), 118u);  // 54 + 4 x 16
}

TEST(DibFile, AcceptedFiles) {
  // Builds a shape whose stored pixels exactly match its dimensions. Rows are padded to 4 bytes: 9
  // pixels at 4 bits are 36 bits, (36 + 31) / 32 * 4 = 8 bytes, and 3 rows make 24. The height is
  // widened to 64 bits before it is negated. biClrUsed is set to 2 because a 4-bit file would
  // otherwise call for 16 table entries.
  const auto shape = [](std::int32_t nWidth, std::int32_t nHeight, std::uint16_t nBitCount) {
    BitmapShape s;
    s.nWidth = nWidth;
    s.nHeight = nHeight;
    s.nBitCount = nBitCount;
    s.nClrUsed = nBitCount <= 8 ? 2 : 0;
    s.nColorEntries = nBitCount <= 8 ? 2 : 0;
    const std::uint64_t nStride = (std::uint64_t(nWidth) * nBitCount + 31) / 32 * 4;
    s.nPixelBytes = static_cast<std::size_t>(nStride * std::uint64_t(nHeight < 0 ? -std::int64_t(nHeight) : nHeight));
    return s;
  };
  const struct {
    const char* pszWhat;
    Bytes file;
    std::uint32_t nImageBytes;
    std::int32_t nEntries;
  } cases[] = {
      {"8 bits", BaseFile(), 8, 256},
      {"a gap before the pixels", BmpFile(Base(), 10), 8, 256},
      {"bytes after the pixels", With(BaseFile(), [](Bytes& b) { b.insert(b.end(), 5, 0x11); }), 8, 256},
      {"biSizeImage exactly the rows", With(BaseFile(), [](Bytes& b) { PutLe32(b, kSizeImage, 8); }), 8, 256},
      {"biSizeImage beyond the rows",
       With(BaseFile(), [](Bytes& b) {
         // The extra 4 bytes must really be in the file, since the reader takes biSizeImage at its
         // word when it exceeds the 8 bytes of rows; the result is 12 image bytes.
         PutLe32(b, kSizeImage, 12);
         b.insert(b.end(), 4, 0);
       }), 12, 256},
      {"biClrUsed filling the offset", With(BaseFile(), [](Bytes& b) { PutLe32(b, kClrUsed, 256); }), 8, 256},
      {"1 bit", BmpFile(shape(9, 3, 1)), 12, 2},
      {"4 bits", BmpFile(shape(9, 3, 4)), 24, 2},
      {"16 bits", BmpFile(shape(3, 2, 16)), 16, 0},
      {"24 bits", BmpFile(shape(3, 2, 24)), 24, 0},
      {"32 bits", BmpFile(shape(3, 2, 32)), 24, 0},
      {"top-down", BmpFile(shape(3, -2, 24)), 24, 0},
      {"16384 wide", BmpFile(shape(16384, 1, 1)), 2048, 2},
      {"16384 high", BmpFile(shape(1, 16384, 1)), 4 * 16384, 2},
      {"16384 high, top-down", BmpFile(shape(1, -16384, 1)), 4 * 16384, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    MessageCapture messages;
    platform::MemoryFile file(c.file);
    CDib dib;
    ASSERT_TRUE(dib.ReadFromFile(file));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(dib.m_bOwnHeader);
    EXPECT_TRUE(dib.m_bOwnBits);
    EXPECT_EQ(dib.m_nImageBytes, c.nImageBytes);
    EXPECT_EQ(dib.m_nColorEntries, c.nEntries);
    EXPECT_EQ(dib.m_hPal != nullptr, c.nEntries > 0);
    EXPECT_EQ(dib.m_pColorTable, reinterpret_cast<const std::uint8_t*>(dib.m_pHeader) + 40);
    // The pixels are the bytes at bfOffBits, whatever lies before them.
    const std::uint32_t nOffBits = testutil::GetLe32(c.file, kOffBits);
    // Eight bytes are enough to tell a wrong start: stored pixels count up from 0, while the gap
    // is filled with 0xEE. The min keeps the comparison inside a smaller image.
    EXPECT_EQ(std::memcmp(dib.m_pBits, c.file.data() + nOffBits, std::min<std::size_t>(dib.m_nImageBytes, 8)), 0);
  }
}

TEST(DibFile, RefusedFiles) {
  // A valid 4-bit file with 16 colours, so its pixels start at 118. Changing only the bit count to
  // 8 calls for 256 entries, which would end at 1078, well past that offset.
  BitmapShape sixteen = Base();
  sixteen.nBitCount = 4;
  sixteen.nColorEntries = 16;
  // Where the pixels of BaseFile start: 1078. The table ends there too, so 256 colours just fit,
  // while 257 would need 1082.
  const std::size_t nPixels = 14 + 40 + 1024;
  const std::size_t nLength = BaseFile().size();
  // Builds a file that holds all the rows its header asks for, so the dimension is the only reason
  // to refuse it. A width of 16385 at 1 bit gives (16385 + 31) / 32 * 4 = 2052 bytes.
  const auto wide = [](std::int32_t nWidth, std::int32_t nHeight) {
    BitmapShape s;
    s.nWidth = nWidth;
    s.nHeight = nHeight;
    s.nBitCount = 1;
    s.nColorEntries = 2;
    s.nPixelBytes = static_cast<std::size_t>((nWidth + 31) / 32 * 4) *
                    static_cast<std::size_t>(nHeight < 0 ? -std::int64_t(nHeight) : nHeight);
    return BmpFile(s);
  };
  // Several values sit where careless arithmetic would let them through. A biClrUsed of 2^31 times
  // 4 is 0 in 32 bits, an offset or size of 2^32 - 1 turns small when something is added, and a
  // height of -2^31 has no positive counterpart in 32 bits. The limits are tried one step over;
  // AcceptedFiles holds the matching values that still pass.
  const struct {
    const char* pszWhat;
    Bytes file;
  } cases[] = {
      {"an empty file", {}},
      {"13 bytes", Cut(BaseFile(), 13)},
      {"the file header only", Cut(BaseFile(), 14)},
      {"type BA", With(BaseFile(), [](Bytes& b) { b[1] = 'A'; })},
      {"type MB", With(BaseFile(), [](Bytes& b) { std::swap(b[0], b[1]); })},
      {"offset 0", With(BaseFile(), [](Bytes& b) { PutLe32(b, kOffBits, 0); })},
      {"offset 14", With(BaseFile(), [](Bytes& b) { PutLe32(b, kOffBits, 14); })},
      {"offset 53", With(BaseFile(), [](Bytes& b) { PutLe32(b, kOffBits, 53); })},
      {"offset past the end", With(BaseFile(), [&](Bytes& b) { PutLe32(b, kOffBits, std::uint32_t(nLength + 1)); })},
      {"offset 2^32 - 1", With(BaseFile(), [](Bytes& b) { PutLe32(b, kOffBits, 0xFFFFFFFF); })},
      {"a header cut short", Cut(BaseFile(), 14 + 39)},
      {"a header of 12 bytes", With(BaseFile(), [](Bytes& b) { PutLe32(b, 14, 12); })},
      {"a header of 124 bytes", With(BaseFile(), [](Bytes& b) { PutLe32(b, 14, 124); })},
      {"a colour table past the offset", With(BmpFile(sixteen), [](Bytes& b) { PutLe16(b, kBitCount, 8); })},
      {"biClrUsed past the offset", With(BaseFile(), [](Bytes& b) { PutLe32(b, kClrUsed, 257); })},
      {"biClrUsed 2^31", With(BaseFile(), [](Bytes& b) { PutLe32(b, kClrUsed, 0x80000000); })},
      {"biClrUsed 2^32 - 1", With(BaseFile(), [](Bytes& b) { PutLe32(b, kClrUsed, 0xFFFFFFFF); })},
      {"width 0", With(BaseFile(), [](Bytes& b) { PutLe32(b, kWidth, 0); })},
      {"width -4", With(BaseFile(), [](Bytes& b) { PutLe32(b, kWidth, std::uint32_t(-4)); })},
      {"height 0", With(BaseFile(), [](Bytes& b) { PutLe32(b, kHeight, 0); })},
      {"16385 wide", wide(16385, 1)},
      {"16385 high", wide(1, 16385)},
      {"16385 high, top-down", wide(1, -16385)},
      {"height -2^31", With(BaseFile(), [](Bytes& b) { PutLe32(b, kHeight, 0x80000000); })},
      {"0 bits", With(BaseFile(), [](Bytes& b) { PutLe16(b, kBitCount, 0); })},
      {"2 bits", With(BaseFile(), [](Bytes& b) { PutLe16(b, kBitCount, 2); })},
      {"7 bits", With(BaseFile(), [](Bytes& b) { PutLe16(b, kBitCount, 7); })},
      {"64 bits", With(BaseFile(), [](Bytes& b) { PutLe16(b, kBitCount, 64); })},
      {"biSizeImage short of the rows", With(BaseFile(), [](Bytes& b) { PutLe32(b, kSizeImage, 7); })},
      {"biSizeImage past the file", With(BaseFile(), [](Bytes& b) { PutLe32(b, kSizeImage, 1000); })},
      {"biSizeImage 2^32 - 1", With(BaseFile(), [](Bytes& b) { PutLe32(b, kSizeImage, 0xFFFFFFFF); })},
      {"pixels one byte short", Cut(BaseFile(), nLength - 1)},
      {"no pixels", Cut(BaseFile(), nPixels)},
      {"no colour table", Cut(BaseFile(), 14 + 40)},
  };
  const testutil::PackedBitmap earlier(Base());
  // Counted before any bitmap exists in the loop, so it is the level each refusal has to return
  // to.
  const std::size_t nLive = platform::LiveGdiObjectCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    MessageCapture messages;
    CDib dib;
    ASSERT_TRUE(dib.AttachMemory(earlier.Data()));  // a refusal also lets go of this
    platform::MemoryFile file(c.file);
    EXPECT_FALSE(dib.ReadFromFile(file));
    EXPECT_EQ(messages.Messages(), kReadError);
    ExpectEmpty(dib);
    // Checked while dib is still alive: the palette of the earlier bitmap must have been released
    // by the refusal itself, not by the destructor.
    EXPECT_EQ(platform::LiveGdiObjectCount(), nLive);
  }
}

TEST(DibFile, ReadsThatComeBackShortAreRefused) {
  // The 4-byte gap makes the file 1090 bytes long, with pixels from 1082. The counts below stop
  // before and inside the file header, before and inside the info header, right before the colour
  // table, at 1081 (one byte short of the pixels) and one byte short of the end.
  const Bytes file = BmpFile(Base(), 4);
  for (std::size_t nGiven : {std::size_t{0}, std::size_t{10}, std::size_t{14}, std::size_t{30}, std::size_t{54},
                             file.size() - 9, file.size() - 1}) {
    SCOPED_TRACE(nGiven);
    const std::size_t nLive = platform::LiveGdiObjectCount();
    MessageCapture messages;
    ShortReadFile shortFile(file, nGiven);
    CDib dib;
    EXPECT_FALSE(dib.ReadFromFile(shortFile));
    EXPECT_EQ(messages.Messages(), kReadError);
    ExpectEmpty(dib);
    EXPECT_EQ(platform::LiveGdiObjectCount(), nLive);
  }
  // The same class giving out everything is accepted, which shows that the refusals above come
  // from the missing bytes and not from the class.
  ShortReadFile whole(file, file.size());
  CDib dib;
  EXPECT_TRUE(dib.ReadFromFile(whole));
}

TEST(DibFile, NothingIsReadPastTheLengthTheFileHadAtTheStart) {
  const Bytes file = BaseFile();
  // Lengths of 1085, 1078, 54 and 0: one pixel byte short, no pixels, no colour table, and nothing
  // at all, although Read could supply the full 1086 bytes each time.
  for (std::size_t nLength : {file.size() - 1, std::size_t{14 + 40 + 1024}, std::size_t{14 + 40}, std::size_t{0}}) {
    SCOPED_TRACE(nLength);
    MessageCapture messages;
    GrowingFile growing(file, nLength);
    CDib dib;
    EXPECT_FALSE(dib.ReadFromFile(growing));
    EXPECT_EQ(messages.Messages(), kReadError);
  }
  GrowingFile exact(file, file.size());
  CDib dib;
  EXPECT_TRUE(dib.ReadFromFile(exact));
}

TEST(DibFile, PicturesOverTheSizeLimitAreRefused) {
  // 16384 x 16384 at 8 bits is 256 MiB of pixels: the largest picture taken.
  BitmapShape shape;
  shape.nWidth = shape.nHeight = 16384;
  shape.nBitCount = 8;
  shape.nClrUsed = 1;
  shape.nColorEntries = 1;
  // No pixels are stored here; ZeroFile supplies them as zeros. The start is just 58 bytes: 14 +
  // 40 and one 4-byte colour, which nClrUsed = 1 makes sufficient at 8 bits.
  shape.nPixelBytes = 0;
  const Bytes start = BmpFile(shape);
  const std::uint64_t nPixels = 256u << 20;
  {
    MessageCapture messages;
    ZeroFile file(start, start.size() + nPixels);
    CDib dib;
    EXPECT_TRUE(dib.ReadFromFile(file));
    EXPECT_EQ(dib.m_nImageBytes, nPixels);
    EXPECT_TRUE(messages.Messages().empty());
  }
  {
    Bytes larger = start;
    // Asks for 4 bytes over the limit through biSizeImage. The file below is lengthened to match,
    // so the limit is the reason for the refusal and not missing data.
    PutLe32(larger, kSizeImage, static_cast<std::uint32_t>(nPixels + 4));
    MessageCapture messages;
    ZeroFile file(larger, larger.size() + nPixels + 4);
    CDib dib;
    EXPECT_FALSE(dib.ReadFromFile(file));
    EXPECT_EQ(messages.Messages(), kReadError);
  }
  {
    // A header block (header, colour table and gap) of over 256 MiB.
    Bytes gap = start;
    PutLe32(gap, kOffBits, static_cast<std::uint32_t>(14 + nPixels + 4));
    MessageCapture messages;
    // After the oversized block, 256 MiB + 82 bytes remain, enough for all the pixels. Only the
    // size of the block is left as a reason to refuse.
    ZeroFile file(gap, 2 * nPixels + 100);
    CDib dib;
    EXPECT_FALSE(dib.ReadFromFile(file));
    EXPECT_EQ(messages.Messages(), kReadError);
  }
}

TEST(DibFile, AFileThatCannotBeReadIsRefused) {
  const testutil::TempDir dir;
  MessageCapture messages;
  // The constructor is outside any throw check, so opening the directory must succeed. On Linux a
  // directory opens for reading, but reading bytes from it fails, and ReadFromFile has to turn
  // that into a message and a false result.
  platform::PosixFile folder(dir.Path(), platform::PosixFile::Mode::Read);
  CDib dib;
  EXPECT_FALSE(dib.ReadFromFile(folder));
  EXPECT_EQ(messages.Messages(), kReadError);
  ExpectEmpty(dib);
}

TEST(DibFile, AFailedWriteIsReported) {
  CDib logo;
  ASSERT_TRUE(logo.AttachMemory(FindBitmapResource(IDB_LOGO)));
  const std::size_t nFile = 14 + 40 + 64 + 528;
  // Room runs out within each part of the 646-byte file: the file header (below 14), the info
  // header (below 54), the colour table (below 118) and the pixels. Trying both ends of the parts
  // makes the test independent of how WriteToFile splits its writes.
  for (std::size_t nCapacity : {std::size_t{0}, std::size_t{1}, std::size_t{13}, std::size_t{14}, std::size_t{53},
                                std::size_t{54}, std::size_t{117}, std::size_t{118}, nFile - 1}) {
    SCOPED_TRACE(nCapacity);
    MessageCapture messages;
    FullDiskFile file(nCapacity);
    EXPECT_FALSE(logo.WriteToFile(file));
    EXPECT_EQ(messages.Messages(), kWriteError);
  }
  MessageCapture messages;
  // Uses the same logo after all the failed attempts, so a failed write must leave the bitmap
  // usable. Exactly enough room counts as enough.
  FullDiskFile roomy(nFile);
  EXPECT_TRUE(logo.WriteToFile(roomy));
  EXPECT_TRUE(messages.Messages().empty());
}

TEST(DibFile, AFullDeviceIsReported) {
  CDib logo;
  ASSERT_TRUE(logo.AttachMemory(FindBitmapResource(IDB_LOGO)));
  MessageCapture messages;
  // On Linux this device opens normally and fails writes for lack of space. The result is checked
  // before the file is closed, so the error has to surface within WriteToFile and not stay in a
  // buffer.
  platform::PosixFile full("/dev/full", platform::PosixFile::Mode::Write);
  EXPECT_FALSE(logo.WriteToFile(full));
  EXPECT_EQ(messages.Messages(), kWriteError);
}

TEST(DibFile, AnEmptyBitmapWritesNothing) {
  CDib dib;
  MessageCapture messages;
  platform::MemoryFile file;
  EXPECT_FALSE(dib.WriteToFile(file));
  EXPECT_EQ(messages.Messages(), kWriteError);
  // The refusal must come before the first write: not even the 14-byte file header may be left
  // behind.
  EXPECT_EQ(file.GetLength(), 0u);
}

TEST(DibFile, ADiskFileRoundTrips) {
  const testutil::TempDir dir;
  const auto path = dir.Path() / "logo.bmp";
  CDib logo;
  ASSERT_TRUE(logo.AttachMemory(FindBitmapResource(IDB_LOGO)));
  {
    platform::PosixFile file(path, platform::PosixFile::Mode::Write);
    ASSERT_TRUE(logo.WriteToFile(file));
    // Closed before the path is opened again below, so the second file does not read while the
    // first still holds it open.
    file.Close();
  }
  platform::PosixFile file(path, platform::PosixFile::Mode::Read);
  CDib back;
  ASSERT_TRUE(back.ReadFromFile(file));
  EXPECT_EQ(std::memcmp(back.m_pBits, logo.m_pBits, 528), 0);
  // Header and colour table are compared as one run of 104 bytes, which relies on the table lying
  // directly behind the header in both bitmaps. The 528 pixel bytes are 33 rows of 16.
  EXPECT_EQ(std::memcmp(back.m_pHeader, logo.m_pHeader, 40 + 64), 0);
}

TEST(DibFile, AMissingFileCannotBeOpened) {
  const testutil::TempDir dir;
  // The failure belongs to the constructor and arrives as an exception, so no bitmap and no
  // message are involved.
  EXPECT_THROW(platform::PosixFile(dir.Path() / "none.bmp", platform::PosixFile::Mode::Read), platform::FileException);
}

TEST(DibSerialize, StoringFlushesTheArchiveThenWritesTheFile) {
  CDib logo;
  ASSERT_TRUE(logo.AttachMemory(FindBitmapResource(IDB_LOGO)));
  platform::MemoryFile file;
  {
    platform::Archive ar(file, platform::Archive::Mode::Store);
    // These bytes must reach the file ahead of the bitmap. If they were still held in the archive
    // while the bitmap was written to the file, the order would be reversed and the check for
    // KVNBM would fail.
    ar.Write("KVN", 3);
    logo.Serialize(ar);
    ar.Close();
  }
  const Bytes& bytes = file.Bytes();
  ASSERT_EQ(bytes.size(), 3u + 14 + 40 + 64 + 528);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "KVNBM");

  platform::MemoryFile input(bytes);
  platform::Archive ar(input, platform::Archive::Mode::Load);
  char prefix[3];
  // Leaves the archive at byte 3, where the bitmap begins. The stored pixel offset of 118 counts
  // from there, which is byte 121 of the whole file, so loading cannot treat it as a position from
  // the file's start.
  ASSERT_EQ(ar.Read(prefix, 3), 3u);
  CDib back;
  MessageCapture messages;
  back.Serialize(ar);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(back.GetPixelSize(), (platform::SIZE{32, 33}));
  EXPECT_TRUE(back.m_bOwnBits);
}

TEST(DibSerialize, FailuresAreReported) {
  CDib logo;
  ASSERT_TRUE(logo.AttachMemory(FindBitmapResource(IDB_LOGO)));
  {
    // The archive's own bytes do not fit: the bitmap is not written after them.
    FullDiskFile file(2);
    platform::Archive ar(file, platform::Archive::Mode::Store);
    // The 3 bytes have to wait in the archive here: an exception from this call would end the
    // test. Serialize is what meets the full disk, and it reports once.
    ar.Write("KVN", 3);
    MessageCapture messages;
    logo.Serialize(ar);
    EXPECT_EQ(messages.Messages(), kWriteError);
    EXPECT_EQ(file.Written().size(), 0u);
  }
  {
    // Room for the 14 + 40 bytes of headers but not for the 64-byte colour table, which ends at
    // 118. The archive holds nothing of its own, so this failure comes from writing the bitmap.
    FullDiskFile file(100);
    platform::Archive ar(file, platform::Archive::Mode::Store);
    MessageCapture messages;
    logo.Serialize(ar);
    EXPECT_EQ(messages.Messages(), kWriteError);
  }
  {
    // Forty bytes hold the file header and just 26 of the info header's 40 bytes, so loading must
    // report a read error and leave the bitmap empty.
    platform::MemoryFile file(Cut(BaseFile(), 40));
    platform::Archive ar(file, platform::Archive::Mode::Load);
    CDib dib;
    MessageCapture messages;
    dib.Serialize(ar);
    EXPECT_EQ(messages.Messages(), kReadError);
    ExpectEmpty(dib);
  }
}

}  // namespace
