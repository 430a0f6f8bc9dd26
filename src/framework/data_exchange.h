#pragma once
/// The rules by which dialog fields and command-line values become numbers
/// and texts, shared by the dialogs, the export options and the batch reader.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// A float as an edit field shows it: six significant digits, no trailing
/// zeros, C locale (20, 0.25, 0.3, 1e+06).
std::string FormatFloatText(float fValue);

/// Reads a field's text as a float. Blanks around the number are allowed; the
/// rest must be one decimal number with optional sign, decimals and exponent.
/// Empty text, letters, units, decimal commas, hex forms, inf, nan and values
/// beyond the float range give no value. Values too small for a float read as
/// zero of their sign.
std::optional<float> ParseFloatText(std::string_view strText);

/// Whether a text ParseFloatText refuses is a decimal number all the same,
/// one beyond the float range ("1e39", "-1e400").
bool IsBeyondFloatRange(std::string_view strText);

/// "is too large for Korvane", as every message about such a number ends.
inline constexpr std::string_view kTooLargeMessage = "is too large for Korvane";

/// A value as a message shows it: in single quotes, its first 40
/// characters (then "..."), with control characters and bytes that are not
/// UTF-8 escaped ("\x1b"), so that a value from a file or the command line
/// can neither clear the terminal nor split the message.
std::string QuotedValue(std::string_view strValue);

/// What a dialog says when a field does not read as a number.
inline constexpr std::string_view kEnterNumberMessage = "Please enter a number.";

/// Whether a UTF-8 text has at most nMaxChars characters.
bool FitsCharacterLimit(std::string_view strUtf8, std::size_t nMaxChars);

/// What a dialog says when a text has more than nMaxChars characters.
std::string MaxCharsMessage(std::size_t nMaxChars);

/// Number of characters (code points) of a UTF-8 text; limits count these.
/// A byte that does not belong to a valid sequence counts as one character.
std::size_t CountCharacters(std::string_view strUtf8);

}  // namespace platform
