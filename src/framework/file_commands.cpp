/*
 * Runs the New, Open and Save commands on one document, held by reference and so required to
 * outlive this object. New and Open first pass through SaveModified and stop when it returns
 * false; both save commands meet in DoSave. The prompts are called unchecked and so must be set,
 * while a listener may be left empty. Listeners run only after the document has reported success.
 */
#include "framework/file_commands.h"

#include <system_error>
#include <utility>

#include "framework/message.h"

namespace platform {
namespace {

// The document keeps its file under a name that does not depend on the
// folder the program was started in.
std::filesystem::path Absolute(const std::filesystem::path& path) {
  // With an error code a failure does not throw, and the path goes on as it was given.
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute;
}

}  // namespace

FileCommands::FileCommands(CDocument& doc, Prompts prompts, Listeners listeners)
    : m_doc(doc), m_prompts(std::move(prompts)), m_listeners(std::move(listeners)) {}

bool FileCommands::SaveModified() {
  if (!m_doc.IsModified()) return true;
  switch (m_prompts.askToSave(m_doc)) {
    case SaveChoice::Yes:
      // Only Done lets the caller go on: Yes followed by a cancelled file dialog or a failed write
      // returns false.
      return OnFileSave() == FileResult::Done;
    case SaveChoice::No:
      return true;
    case SaveChoice::Cancel:
      break;
  }
  return false;
}

FileResult FileCommands::OnFileNew() {
  if (!SaveModified()) return FileResult::Cancelled;
  if (!m_doc.OnNewDocument()) return FileResult::Failed;
  NotifyReset();
  return FileResult::Done;
}

FileResult FileCommands::OnFileOpen() {
  // Asked first, so that Yes on an untitled document does not show a Save
  // As dialog straight after the Open dialog.
  if (!SaveModified()) return FileResult::Cancelled;
  const std::filesystem::path path = m_prompts.chooseFileToOpen();
  if (path.empty()) return FileResult::Cancelled;
  return OpenFile(path);
}

FileResult FileCommands::OpenDocumentFile(const std::filesystem::path& path) {
  if (!SaveModified()) return FileResult::Cancelled;
  return OpenFile(path);
}

FileResult FileCommands::OpenFile(const std::filesystem::path& path) {
  if (const FileStatus status = m_doc.OnOpenDocument(Absolute(path)); !status.Ok()) {
    ReportMessage(status.strError);
    return FileResult::Failed;
  }
  NotifyReset();
  NotifyFileUsed();
  return FileResult::Done;
}

FileResult FileCommands::OnFileSave() { return DoSave(m_doc.GetPathName()); }

// The empty path makes DoSave ask for a file even when the document already has a name.
FileResult FileCommands::OnFileSaveAs() { return DoSave({}); }

FileResult FileCommands::DoSave(std::filesystem::path path) {
  if (path.empty()) path = m_prompts.chooseFileToSave(m_doc);
  if (path.empty()) return FileResult::Cancelled;
  if (const FileStatus status = m_doc.OnSaveDocument(Absolute(path)); !status.Ok()) {
    ReportMessage(status.strError);
    return FileResult::Failed;
  }
  if (m_listeners.onTitleChanged) m_listeners.onTitleChanged();
  NotifyFileUsed();
  return FileResult::Done;
}

void FileCommands::NotifyReset() const {
  if (m_listeners.onDocumentReset) m_listeners.onDocumentReset();
}

void FileCommands::NotifyFileUsed() const {
  // The name is read from the document, so this is called only after an open or save has
  // succeeded.
  if (m_listeners.onFileUsed) m_listeners.onFileUsed(m_doc.GetPathName());
}

}  // namespace platform
