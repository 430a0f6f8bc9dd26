/*
 * Decodes UTF-8 one character at a time, and builds the validity check and the escaping of message
 * texts on that decoder. A length of 0 signals malformed or empty input, so callers must handle it
 * before advancing, or their loops would not move on.
 */
#include "text/utf8.h"

#include "text/c_format.h"

namespace platform {

Utf8Sequence DecodeUtf8(std::string_view str) {
  if (str.empty()) return {};
  const auto b0 = static_cast<unsigned char>(str[0]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t nLength = 0;
  char32_t cp = 0;
  char32_t cpMin = 0;
  if ((b0 & 0xE0) == 0xC0) {
    nLength = 2, cp = b0 & 0x1F, cpMin = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    nLength = 3, cp = b0 & 0x0F, cpMin = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    nLength = 4, cp = b0 & 0x07, cpMin = 0x10000;
  } else {
    return {};
  }
  if (str.size() < nLength) return {};
  for (std::size_t i = 1; i < nLength; ++i) {
    const auto b = static_cast<unsigned char>(str[i]);
    if ((b & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (b & 0x3F);
  }
  // The minimum rejects overlong forms: C0 AF yields 0x2F, which is below 0x80.
  if (cp < cpMin || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, nLength};
}

bool IsValidUtf8(std::string_view strText) {
  while (!strText.empty()) {
    const std::size_t nLength = DecodeUtf8(strText).nLength;
    if (nLength == 0) return false;
    strText.remove_prefix(nLength);
  }
  return true;
}

std::string EscapedText(std::string_view str, std::size_t nMaxChars) {
  std::string strOut;
  for (std::size_t nShown = 0; !str.empty(); ++nShown) {
    // Tested only while text remains, so a text of exactly nMaxChars characters gets no dots.
    if (nShown == nMaxChars) {
      strOut += "...";
      break;
    }
    const Utf8Sequence character = DecodeUtf8(str);
    const char32_t cp = character.cp;
    if (character.nLength == 0 || cp < 0x20 || cp == 0x7F) {
      strOut += FormatC("\\x%02x", static_cast<unsigned char>(str[0]));
      // Only one byte is dropped, so decoding resumes at the very next one.
      str.remove_prefix(1);
    } else if (cp >= 0x80 && cp < 0xA0) {
      // C1 controls act on terminals as C0 ones do.
      strOut += FormatC("\\x%02x", static_cast<unsigned>(cp));
      // The whole character goes: U+009B is stored as C2 9B but shows as a single \x9b.
      str.remove_prefix(character.nLength);
    } else {
      strOut.append(str.substr(0, character.nLength));
      str.remove_prefix(character.nLength);
    }
  }
  return strOut;
}

std::string QuotedName(std::string_view strName) { return "\"" + EscapedText(strName) + "\""; }

}  // namespace platform
