#pragma once
/// Reading UTF-8: the one decoder every text that counts, measures, cuts or
/// converts characters goes through.

#include <cstddef>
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

}  // namespace platform
