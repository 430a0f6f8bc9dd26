#pragma once
/// The Korvane document file: a small, versioned JSON text in UTF-8.

#include <string>
#include <string_view>

#include <optional>

#include "model/brace_sizing.h"
#include "model/unit_system.h"

class CKorvaneDoc;
namespace platform {
class CDocument;
}

/// A switch of the unit system: the plate before it, in the other system,
/// and the plate it showed after.
struct UnitSwitch {
  Plate before;
  Plate after;
};

/// What a document file keeps: the plate parameters in their unit system
/// and the five project texts that the engineer edits (the company lines
/// keep their defaults).
struct DocumentFileContents {
  Plate plate;  ///< in `units`
  UnitSystem units = UnitSystem::kUs;
  /// Not in the file: the last switch, while the plate is still what it
  /// showed, so that switching back gives the values from before bit for bit.
  std::optional<UnitSwitch> lastSwitch;
  std::string strClient;
  std::string strProject;
  std::string strTask;
  std::string strProjectNo;
  std::string strEngineer;
};

inline constexpr std::string_view kDocumentFormatTag = "korvane-document";
/// The usual ending of a document's name; Korvane adds it to no name typed,
/// only to the one it offers for a document never saved.
inline constexpr std::string_view kDocumentExtension = ".kvn";
/// A US document is written as version 1, as it always was; a metric one as
/// version 2, which a version-1 reader refuses instead of taking metres for
/// feet.
inline constexpr int kDocumentFormatVersion = 2;

/// The name a save offers, and a copy of the document goes by: the file's
/// own name, or for a document never saved its title and the extension
/// ("Untitled.kvn").
std::string OfferedFileName(const platform::CDocument& doc);

DocumentFileContents ContentsOf(const CKorvaneDoc& doc);
void ApplyContents(const DocumentFileContents& contents, CKorvaneDoc& doc);

/// Writes the file's text into strFile. Each float is written in its
/// shortest form that reads back to the same bits. Returns an empty string
/// on success, else why the contents cannot be written (a value that is not
/// finite, a text that is not valid UTF-8); strFile is then untouched.
std::string WriteDocumentFile(const DocumentFileContents& contents, std::string& strFile);

/// Reads a file's bytes into contents. A file of zero bytes, as earlier
/// versions saved, leaves contents as they are. Returns an empty string on
/// success, else the problem in a few words; contents are then untouched.
std::string ReadDocumentFile(std::string_view bytes, DocumentFileContents& contents);
