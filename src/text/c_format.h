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

/// The words for an error number, in English as every message around them:
/// glibc's strerror speaks the language LANGUAGE names even in the C locale,
/// and "could not write "x": Aucun fichier ou dossier de ce type" reads as
/// neither language.
std::string ErrnoText(int nError);

}  // namespace platform
