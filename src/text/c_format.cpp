#include "text/c_format.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <system_error>

namespace platform {
namespace {

locale_t CLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  // The C locale is always there; only a process out of memory lacks it,
  // and a sheet in the user's locale would be a wrong sheet.
  if (loc == static_cast<locale_t>(nullptr)) std::abort();
  return loc;
}

// Switches this thread to the C locale for the lifetime of the object.
class ScopedCLocale {
 public:
  ScopedCLocale() : m_previous(uselocale(CLocale())) {}
  ~ScopedCLocale() { uselocale(m_previous); }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t m_previous;
};

}  // namespace

std::string FormatC(const char* pszFormat, ...) {
  ScopedCLocale cLocale;
  char szBuffer[256];
  va_list args;
  va_start(args, pszFormat);
  va_list argsAgain;
  va_copy(argsAgain, args);
  const int nLength = std::vsnprintf(szBuffer, sizeof szBuffer, pszFormat, args);
  va_end(args);
  std::string str;
  if (nLength < 0) {
    va_end(argsAgain);
    return str;
  }
  if (static_cast<std::size_t>(nLength) < sizeof szBuffer) {
    str.assign(szBuffer, static_cast<std::size_t>(nLength));
  } else {
    str.resize(static_cast<std::size_t>(nLength));
    std::vsnprintf(str.data(), str.size() + 1, pszFormat, argsAgain);
  }
  va_end(argsAgain);
  return str;
}

std::string FormatTimeC(const char* pszFormat, const std::tm& tm) {
  char szBuffer[256];
  const std::size_t nLength = strftime_l(szBuffer, sizeof szBuffer, pszFormat, &tm, CLocale());
  return std::string(szBuffer, nLength);
}

std::string ErrnoText(int nError) {
#if defined(__GLIBC__)
  if (const char* pszText = ::strerrordesc_np(nError)) return pszText;
#endif
  return std::generic_category().message(nError);
}

}  // namespace platform
