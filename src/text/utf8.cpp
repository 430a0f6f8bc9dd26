#include "text/utf8.h"

#include "text/c_format.h"

namespace platform {

Utf8Char DecodeUtf8(std::string_view str) {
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
  if (cp < cpMin || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, nLength};
}

std::string EscapedText(std::string_view str, std::size_t nMaxChars) {
  std::string strOut;
  for (std::size_t nShown = 0; !str.empty(); ++nShown) {
    if (nShown == nMaxChars) {
      strOut += "...";
      break;
    }
    const Utf8Char ch = DecodeUtf8(str);
    // C1 controls (U+0080 to U+009F) act on terminals as C0 ones do.
    if (ch.nLength == 0 || ch.cp < 0x20 || ch.cp == 0x7F) {
      strOut += FormatC("\\x%02x", static_cast<unsigned char>(str[0]));
      str.remove_prefix(1);
    } else if (ch.cp >= 0x80 && ch.cp < 0xA0) {
      strOut += FormatC("\\x%02x", static_cast<unsigned>(ch.cp));
      str.remove_prefix(ch.nLength);
    } else {
      strOut.append(str.substr(0, ch.nLength));
      str.remove_prefix(ch.nLength);
    }
  }
  return strOut;
}

std::string QuotedName(const std::filesystem::path& path) { return "\"" + EscapedText(path.native()) + "\""; }

}  // namespace platform
