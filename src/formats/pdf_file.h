#pragma once
/// A PDF file written front to back into a sink: numbered objects and
/// streams as they are finished, then the cross-reference stream that
/// names the catalog. Objects that are not streams are packed, a few
/// hundred at a time, into deflated object streams. Nothing is kept but
/// where each run of objects went, a few bytes for many objects.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Where a PDF's bytes go: a file, standard output, memory.
class PdfSink {
 public:
  virtual ~PdfSink() = default;
  /// Takes the next bytes. Returns an empty string, or why they could not
  /// be written (after which nothing more is given).
  virtual std::string Write(std::string_view bytes) = 0;
};

/// A sink that keeps the file in memory.
class PdfStringSink final : public PdfSink {
 public:
  std::string Write(std::string_view bytes) override {
    m_str.append(bytes);
    return {};
  }
  const std::string& Bytes() const { return m_str; }
  std::string Take() { return std::move(m_str); }

 private:
  std::string m_str;
};

class PdfFile {
 public:
  /// Writes the header at once.
  explicit PdfFile(PdfSink& sink);
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  /// A new object number, for an object written now or later. Numbers
  /// taken one after another and written in that order cost least.
  std::uint32_t Reserve();
  /// Object nObject, whose body (a dictionary, an array, ...) is strBody;
  /// packed into an object stream unless bPlain, where any reader of the
  /// file's bytes finds it (the document information).
  void Object(std::uint32_t nObject, std::string_view strBody, bool bPlain = false);
  /// A packed object's body, appended to what this returns until
  /// EndPacked: Object without a copy.
  std::string& BeginPacked(std::uint32_t nObject);
  void EndPacked();
  /// How a stream is deflated: what every page has, quickly; what a file
  /// has once (faces, forms), as small as it goes.
  enum class Packing { Fast, Small };
  /// A stream object: strDict's entries (without << >> and /Length) and
  /// the data, deflated (/Filter added).
  void Stream(std::uint32_t nObject, std::string_view strDict, std::string_view data, Packing packing);
  /// An object too long to hold whole (an array of every page): begun,
  /// given a piece at a time, ended; not packed.
  void BeginObject(std::uint32_t nObject);
  void Append(std::string_view bytes) { Put(bytes); }
  void EndObject() { Put("\nendobj\n"); }
  /// A stream whose data is already encoded (strDict names its filter).
  void RawStream(std::uint32_t nObject, std::string_view strDict, std::string_view data);

  /// The cross-reference stream naming the catalog and the document
  /// information; then everything is in the sink. Returns an empty string,
  /// or the first reason writing failed.
  std::string Finish(std::uint32_t nRoot, std::uint32_t nInfo, std::string_view strId);

  /// The first reason writing failed, or empty.
  const std::string& Error() const { return m_strError; }
  /// Bytes given to the sink so far, and waiting to be.
  std::uint64_t Offset() const { return m_nOffset; }
  /// A digest of those bytes, for the file's identifier.
  std::uint64_t Digest() const { return m_nDigest; }

 private:
  // Objects one after another in the file or in one object stream: where
  // the first is (an offset, or the object stream and the index in it).
  // Sixteen bytes: a packed run holds at most an object stream's few
  // hundred, and an object outside one is a run of its own.
  struct Run {
    std::uint64_t nWhere;
    std::uint32_t nFirst;
    std::uint16_t nCount;
    std::uint16_t nIndex : 15;
    std::uint16_t bPacked : 1;
  };
  void Put(std::string_view bytes);
  void Flush();
  void Record(std::uint32_t nObject, bool bPacked, std::uint64_t nWhere, std::uint32_t nIndex);
  void WritePacked();

  PdfSink& m_sink;
  // One deflater for every stream: setting one up costs more than packing
  // a page.
  struct Deflater;
  std::unique_ptr<Deflater> m_fast;
  std::unique_ptr<Deflater> m_small;
  std::string m_strBuffer;
  std::string m_strDeflated;
  std::uint64_t m_nOffset = 0;
  std::uint64_t m_nDigest = 0xCBF29CE484222325ull;
  std::uint32_t m_nNext = 1;
  // A deque grows a piece at a time: what a long file keeps is not doubled.
  std::deque<Run> m_runs;
  // The object stream being filled: its number, its objects' numbers and
  // offsets, and their bodies.
  std::uint32_t m_nPacked = 0;
  std::uint32_t m_nPackedCount = 0;
  std::string m_strPackedIndex;
  std::string m_strPackedBodies;
  std::string m_strError;
};

/// A PDF text string for any UTF-8 text, a literal: printable ASCII as it
/// is, any other text as UTF-16BE with its byte-order mark, control
/// characters as blanks and bytes that are not UTF-8 as U+FFFD.
std::string PdfTextString(std::string_view strUtf8);

/// A PDF name for an ASCII word (a role, a key): characters outside the
/// regular ones as #xx.
std::string PdfName(std::string_view str);

/// A number as the PDF writes it: an integer where it is one, otherwise
/// up to nDecimals decimals, no exponent, no trailing zeros.
void AppendPdfNumber(std::string& out, double d, int nDecimals = 3);

}  // namespace platform
