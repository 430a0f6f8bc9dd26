#pragma once
/// The document base: modified flag, path name, title, and New, Open and Save.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// What a file command says back: empty when it worked, else a message for
/// the user that names the file and the reason.
struct FileStatus {
  std::string strError;
  bool Ok() const { return strError.empty(); }
};

/// "Could not open \"panel.kvn\": it is a folder.": a file command's
/// message, pszVerb being "open" or "save".
std::string DocumentFileMessage(const char* pszVerb, const std::filesystem::path& path, const std::string& strReason);

class CDocument;

/// What the frame's title says of the document: "Untitled - Korvane", the
/// program's name from the main frame's document string.
std::string FrameTitle(const CDocument& doc);

/// The question before a command would drop unsaved changes: "Save changes
/// to Untitled?".
std::string SaveChangesPrompt(const CDocument& doc);

class CDocument {
 public:
  /// The title of a document that has never been saved or opened.
  static constexpr std::string_view kUntitledTitle = "Untitled";
  /// Larger files are refused unread.
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

  CDocument() = default;
  virtual ~CDocument() = default;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }

  const std::filesystem::path& GetPathName() const { return m_pathName; }
  /// Sets the path and makes its file name the title.
  void SetPathName(const std::filesystem::path& path);
  const std::string& GetTitle() const { return m_strTitle; }
  void SetTitle(std::string strTitle) { m_strTitle = std::move(strTitle); }

  /// Starts a new untitled document in this object: clean, no path.
  virtual bool OnNewDocument();
  /// Reads the file into the document. On failure nothing changes: values,
  /// path, title and modified flag stay as they were.
  FileStatus OnOpenDocument(const std::filesystem::path& path);
  /// Writes the document to the file atomically. On failure the old file is
  /// untouched and the document keeps its path, title and modified flag.
  FileStatus OnSaveDocument(const std::filesystem::path& path);

  /// OnOpenDocument once the file's bytes are read (the browser is handed
  /// them): the same checks and messages, path naming the file.
  FileStatus OpenFromBytes(std::string_view bytes, const std::filesystem::path& path);
  /// The bytes a save to path writes into strBytes, or the message why there
  /// are none; the document does not change.
  FileStatus BytesToSave(const std::filesystem::path& path, std::string& strBytes) const;
  /// The bytes are saved as path: its name is the title, the document clean.
  void SavedAs(const std::filesystem::path& path);
  /// Called by OnNewDocument; keeps everything unless a document says otherwise.
  virtual void DeleteContents() {}

 protected:
  /// Puts the file's bytes for the document's current values in strBytes.
  /// Returns an empty string on success, else the problem in a few words.
  virtual std::string StoreContents(std::string& strBytes) const = 0;
  /// Takes the document's values from a file's bytes, all or nothing.
  /// Returns an empty string on success, else the problem in a few words.
  virtual std::string LoadContents(std::string_view bytes) = 0;

 private:
  bool m_bModified = false;
  std::filesystem::path m_pathName;
  std::string m_strTitle{kUntitledTitle};
};

}  // namespace platform
