/*
 * Joins the document's byte-level open and save to real files, passing on the first failure as a
 * message. Each step runs only if the one before it succeeded.
 */
#include "framework/document.h"

#include "files/atomic_file.h"
#include "files/file_reading.h"

// The document on disk: the desktop's side of New, Open and Save.

namespace platform {

FileStatus CDocument::OnOpenDocument(const std::filesystem::path& path) {
  std::string strBytes;
  if (std::string strReason = ReadWholeFile(path, kMaxFileBytes, strBytes); !strReason.empty())
    return {DocumentFileMessage("open", path, strReason)};
  return OpenFromBytes(strBytes, path);
}

FileStatus CDocument::OnSaveDocument(const std::filesystem::path& path) {
  std::string strBytes;
  if (FileStatus status = BytesToSave(path, strBytes); !status.Ok()) return status;
  if (std::string strReason = WriteFileAtomically(path, strBytes); !strReason.empty())
    return {DocumentFileMessage("save", path, strReason)};
  // Last, so that a failed write leaves the document modified and under its old path.
  SavedAs(path);
  return {};
}

}  // namespace platform
