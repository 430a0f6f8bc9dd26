#pragma once
/// File New, Open, Save and Save As on the program's one document, with the
/// save prompt before anything that would drop unsaved changes.

#include <filesystem>
#include <functional>

#include "framework/document.h"

namespace platform {

/// The user's answer to "Save changes?".
enum class SaveChoice { Yes, No, Cancel };

/// How a file command ended.
enum class FileResult {
  Done,
  Cancelled,  ///< the user said Cancel, in the save prompt or a file dialog
  Failed,     ///< a file could not be read or written; the user has been told
};

class FileCommands {
 public:
  /// What the commands ask the user. An empty path is a cancelled dialog.
  struct Prompts {
    std::function<SaveChoice(const CDocument& doc)> askToSave;
    std::function<std::filesystem::path()> chooseFileToOpen;
    std::function<std::filesystem::path(const CDocument& doc)> chooseFileToSave;
  };
  /// What the rest of the program does once the document has changed.
  struct Listeners {
    /// After New and Open: the view is prepared again, the title shown.
    std::function<void()> onDocumentReset;
    /// After Save and Save As: the title shown.
    std::function<void()> onTitleChanged;
    /// A file opened or saved, for the recent-file list.
    std::function<void(const std::filesystem::path& path)> onFileUsed;
  };

  FileCommands(CDocument& doc, Prompts prompts, Listeners listeners);

  /// Before the document's changes would be dropped: asks whether to save
  /// them, and saves on Yes. True to go on: nothing to save, No, or saved.
  bool SaveModified();

  FileResult OnFileNew();
  /// The save prompt, then the file dialog, then the file.
  FileResult OnFileOpen();
  /// The save prompt, then the file. A file that cannot be opened is
  /// reported and leaves the document as it was.
  FileResult OpenDocumentFile(const std::filesystem::path& path);
  /// Saves under the document's own name; an untitled document asks for one.
  FileResult OnFileSave();
  FileResult OnFileSaveAs();

 private:
  FileResult OpenFile(const std::filesystem::path& path);
  /// Saves to path, or to a file the user chooses when path is empty.
  FileResult DoSave(std::filesystem::path path);
  void NotifyReset() const;
  void NotifyFileUsed() const;

  CDocument& m_doc;
  Prompts m_prompts;
  Listeners m_listeners;
};

}  // namespace platform
