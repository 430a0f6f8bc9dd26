#pragma once
/// The string table: window title, document string, command prompts and
/// tooltips, indicator and window-menu texts.

#include <span>
#include <string_view>

struct StringEntry {
  int nId;
  std::string_view str;
};

/// The string numbered nId; empty for an unknown number.
std::string_view LoadString(int nId);

/// Every string, in ascending order of number.
std::span<const StringEntry> StringTable();

/// The status-bar prompt of a command's string: the text before the first
/// line break (all of it if there is none).
std::string_view PromptText(std::string_view str);

/// The tooltip of a command's string: the text after the first line break;
/// empty if there is none.
std::string_view TooltipText(std::string_view str);

/// The seven fields of a document string, separated by line breaks.
struct DocStringFields {
  std::string_view strWindowTitle;   ///< follows the document's name in the frame title
  std::string_view strDocName;       ///< a new document's name; empty: the untitled name
  std::string_view strFileNewName;   ///< the document type's name in lists of types
  std::string_view strFilterName;    ///< file type offered by the Open and Save dialogs
  std::string_view strFilterExt;     ///< extension appended to a name typed without one
  std::string_view strRegFileTypeId;
  std::string_view strRegFileTypeName;
};

/// Splits a document string into its fields. Missing fields are empty; a
/// line break after the seventh field ends it.
DocStringFields SplitDocString(std::string_view strDoc);
