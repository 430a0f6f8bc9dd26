#pragma once
/// Reading UTF-8: the one decoder every text that counts, measures, cuts or
/// converts characters goes through, and texts and names made safe to show
/// in a message.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// The character a text begins with.
struct Utf8Sequence {
  char32_t cp = 0;
  /// Its bytes: 1 to 4, or 0 when the text begins with no well-formed
  /// sequence (a stray or missing continuation byte, an overlong form, a
  /// surrogate, a value beyond U+10FFFF) or is empty.
  std::size_t nLength = 0;
};

Utf8Sequence DecodeUtf8(std::string_view str);

/// The bytes of the first character, where a byte outside any well-formed
/// sequence is a character of its own.
inline std::size_t CharacterBytes(std::string_view str) {
  const std::size_t nLength = DecodeUtf8(str).nLength;
  return nLength == 0 && !str.empty() ? 1 : nLength;
}

/// Whether a text is well-formed UTF-8 throughout.
bool IsValidUtf8(std::string_view strText);

/// A text as a message shows it: control characters (C0, DEL and C1) and
/// bytes that are not UTF-8 as "\x1b", so that a text from a file or the
/// command line can neither move the terminal's cursor nor split the message.
/// After nMaxChars characters the rest is "...".
std::string EscapedText(std::string_view str, std::size_t nMaxChars = std::string_view::npos);

/// A file name (a path's bytes) as a message shows it: "plans/sheet.pdf", in
/// double quotes, escaped as EscapedText does, however long.
std::string QuotedName(std::string_view strName);

}  // namespace platform
