#pragma once
/// Words and numbers of a PDF's bytes, written through a cursor into a
/// small buffer and appended to their string a buffer at a time: a page of
/// table cells writes thousands of them, and a string's append, each with
/// its own checks and call, costs more than the writing.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

class PdfPiece {
 public:
  /// Appends to out: what is written goes there by the time the piece is
  /// flushed or gone, and nothing else may be appended to out meanwhile.
  explicit PdfPiece(std::string& out) : m_out(out) {}
  ~PdfPiece() { Flush(); }
  PdfPiece(const PdfPiece&) = delete;
  PdfPiece& operator=(const PdfPiece&) = delete;

  template <std::size_t N>
  PdfPiece& operator<<(const char (&sz)[N]) {
    return *this << std::string_view(sz, N - 1);
  }
  PdfPiece& operator<<(std::string_view str) {
    if (str.size() > Room()) {
      Flush();
      m_out.append(str);
    } else {
      std::memcpy(m_p, str.data(), str.size());
      m_p += str.size();
    }
    return *this;
  }
  PdfPiece& operator<<(char ch) {
    if (Room() < 1) Flush();
    *m_p++ = ch;
    return *this;
  }
  /// Two bytes, as a two-byte code.
  PdfPiece& Pair(char a, char b) {
    if (Room() < 2) Flush();
    m_p[0] = a;
    m_p[1] = b;
    m_p += 2;
    return *this;
  }
  /// An integer in decimal.
  PdfPiece& Int(long long n) {
    if (Room() < kNumberRoom) Flush();
    m_p = std::to_chars(m_p, m_sz + kRoom, n).ptr;
    return *this;
  }
  /// A reference to object n: "12 0 R".
  PdfPiece& Ref(std::uint32_t n) {
    Int(n);
    return *this << " 0 R";
  }
  void Flush() {
    m_out.append(m_sz, static_cast<std::size_t>(m_p - m_sz));
    m_p = m_sz;
  }

 private:
  static constexpr std::size_t kRoom = 256;
  static constexpr std::size_t kNumberRoom = 24;
  std::size_t Room() const { return static_cast<std::size_t>(m_sz + kRoom - m_p); }

  std::string& m_out;
  char m_sz[kRoom];
  char* m_p = m_sz;
};

}  // namespace platform
