#pragma once
/// UTF-8 as texts from files and the command line come: one decoder, and
/// texts and names made safe to show in a message.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// A character at the start of a text, and the bytes it takes.
struct Utf8Char {
  char32_t cp = 0;
  /// 0 where no well-formed sequence starts (a stray byte, an overlong, a
  /// surrogate, a value beyond U+10FFFF, a sequence cut short).
  std::size_t nLength = 0;
};

/// The character at the start of str, which is not empty.
Utf8Char DecodeUtf8(std::string_view str);

/// A text as a message shows it: control characters (C0, DEL and C1) and
/// bytes that are not UTF-8 as "\x1b", so that a text from a file or the
/// command line can neither move the terminal's cursor nor split the message.
/// After nMaxChars characters the rest is "...".
std::string EscapedText(std::string_view str, std::size_t nMaxChars = std::string_view::npos);

/// A file name as a message shows it: "plans/sheet.pdf", in double quotes,
/// its bytes escaped as EscapedText does, however long.
std::string QuotedName(const std::filesystem::path& path);

}  // namespace platform
