/*
 * Turns field and command-line text into floats and back, and counts and quotes text for limits
 * and messages. A strict grammar check comes first, and the number is converted only if it passes.
 * When the float conversion reports a value out of range, a second conversion to double tells
 * overflow from underflow.
 */
#include "framework/data_exchange.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <system_error>

#include "text/blanks.h"
#include "text/c_format.h"
#include "text/utf8.h"

namespace platform {
namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Accepts exactly [+-]? (digits [. digits*] | . digits) ([eE] [+-]? digits)?
bool IsDecimalNumber(std::string_view str) {
  std::size_t i = 0;
  const std::size_t n = str.size();
  if (i < n && (str[i] == '+' || str[i] == '-')) ++i;
  std::size_t nDigits = 0;
  while (i < n && IsDigit(str[i])) ++i, ++nDigits;
  if (i < n && str[i] == '.') {
    ++i;
    while (i < n && IsDigit(str[i])) ++i, ++nDigits;
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, while "+", "." and empty
  // text fail here.
  if (nDigits == 0) return false;
  if (i < n && (str[i] == 'e' || str[i] == 'E')) {
    ++i;
    if (i < n && (str[i] == '+' || str[i] == '-')) ++i;
    std::size_t nExponentDigits = 0;
    while (i < n && IsDigit(str[i])) ++i, ++nExponentDigits;
    // An exponent mark needs digits after it, so "1e" and "1e+" fail.
    if (nExponentDigits == 0) return false;
  }
  // Anything left over, such as the "mm" of "5mm", refuses the whole text.
  return i == n;
}

}  // namespace

std::string FormatFloatText(float fValue) { return FormatC("%.6g", static_cast<double>(fValue)); }

std::optional<float> ParseFloatText(std::string_view strText) {
  strText = TrimBlanks(strText);
  // Needed before from_chars, which would take "inf" and "nan"; it also ensures that front() below
  // has a character to read.
  if (!IsDecimalNumber(strText)) return std::nullopt;

  const bool bNegative = strText.front() == '-';
  std::string_view strDigits = strText;
  if (strDigits.front() == '+') strDigits.remove_prefix(1);  // from_chars takes no '+'

  float fValue = 0.0f;
  const auto [ptr, ec] = std::from_chars(strDigits.data(), strDigits.data() + strDigits.size(), fValue);
  if (ec == std::errc() && ptr == strDigits.data() + strDigits.size()) return fValue;
  if (ec != std::errc::result_out_of_range) return std::nullopt;

  // Out of range is either an overflow (refused: it would become infinite)
  // or an underflow below the smallest subnormal (which is zero).
  const std::string strCopy(strDigits);
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  // strtod_l needs the terminated copy, and the C locale keeps the point as decimal sign whatever
  // locale the process has set.
  const double dValue = strtod_l(strCopy.c_str(), nullptr, cLocale);
  // A value out of float range is either huge or tiny, so 1.0 parts the two: "1e39" is refused,
  // "-1e-50" becomes -0.0.
  if (std::fabs(dValue) >= 1.0) return std::nullopt;
  return bNegative ? -0.0f : 0.0f;
}

bool IsBeyondFloatRange(std::string_view strText) {
  strText = TrimBlanks(strText);
  if (!IsDecimalNumber(strText)) return false;
  const std::string strCopy(strText);
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const double dValue = strtod_l(strCopy.c_str(), nullptr, cLocale);
  // The grammar has passed already, so a missing value here comes from the range; the size test
  // confirms an overflow.
  return !ParseFloatText(strText) && std::fabs(dValue) >= 1.0;
}

std::size_t CountCharacters(std::string_view strUtf8) {
  std::size_t nCount = 0;
  // Each step must drop at least one byte, or the loop would not end.
  for (; !strUtf8.empty(); ++nCount) strUtf8.remove_prefix(CharacterBytes(strUtf8));
  return nCount;
}

bool FitsCharacterLimit(std::string_view strUtf8, std::size_t nMaxChars) {
  // A character is at least one byte, so short texts need no counting.
  return strUtf8.size() <= nMaxChars || CountCharacters(strUtf8) <= nMaxChars;
}

std::string MaxCharsMessage(std::size_t nMaxChars) {
  return FormatC("Enter no more than %zu %s.", nMaxChars, nMaxChars == 1 ? "character" : "characters");
}

std::string QuotedValue(std::string_view strValue) { return "'" + EscapedText(strValue, 40) + "'"; }

}  // namespace platform
