#pragma once
/// The blanks around a value that every reader of numbers, names and texts
/// passes over: space, tab and the line breaks and feeds (C's isspace in the
/// C locale, whatever the user's locale).

#include <string_view>

namespace platform {

inline bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

/// The text without the blanks at either end.
inline std::string_view TrimBlanks(std::string_view str) {
  while (!str.empty() && IsBlank(str.front())) str.remove_prefix(1);
  while (!str.empty() && IsBlank(str.back())) str.remove_suffix(1);
  return str;
}

}  // namespace platform
