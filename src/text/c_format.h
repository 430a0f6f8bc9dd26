#pragma once
/// printf- and strftime-style formatting that always uses the C locale.

#include <ctime>
#include <string>

namespace platform {

// Qt switches the C library to the user's locale at start-up; a sheet must
// still read "0,375" nowhere and show English month names, so every text the
// program formats goes through these.

/// printf into a string, in the C locale.
[[gnu::format(printf, 1, 2)]] std::string FormatC(const char* pszFormat, ...);

/// strftime into a string, in the C locale.
std::string FormatTimeC(const char* pszFormat, const std::tm& tm);

}  // namespace platform
