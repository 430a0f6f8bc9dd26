/*
 * Keeps a document's path, title and modified flag in step with its contents, and words the
 * messages for failures. Derived classes convert the contents in LoadContents and StoreContents,
 * where an empty string means success. Saving takes two steps: BytesToSave produces the bytes
 * without changing the document, and SavedAs records the new name once they are written.
 */
#include "framework/document.h"

#include "files/size_limit.h"
#include "res/resource_ids.h"
#include "res/string_table.h"
#include "text/utf8.h"

namespace platform {

std::string DocumentFileMessage(const char* pszVerb, const std::filesystem::path& path, const std::string& strReason) {
  return std::string("Could not ") + pszVerb + " " + QuotedName(path.native()) + ": " + strReason + ".";
}

std::string FrameTitle(const CDocument& doc) {
  return doc.GetTitle() + " - " + std::string(SplitDocString(LoadString(IDR_MAINFRAME)).strWindowTitle);
}

std::string SaveChangesPrompt(const CDocument& doc) { return "Save changes to " + doc.GetTitle() + "?"; }

void CDocument::SetPathName(const std::filesystem::path& path) {
  m_pathName = path;
  m_strTitle = path.filename().string();
}

bool CDocument::OnNewDocument() {
  DeleteContents();
  // Cleared after DeleteContents, so an override that sets the flag still leaves the new document
  // clean.
  m_bModified = false;
  m_pathName.clear();
  m_strTitle = kUntitledTitle;
  return true;
}

FileStatus CDocument::OpenFromBytes(std::string_view bytes, const std::filesystem::path& path) {
  if (bytes.size() > kMaxFileBytes) return {DocumentFileMessage("open", path, TooLargeReason(kMaxFileBytes))};
  if (std::string strReason = LoadContents(bytes); !strReason.empty())
    return {DocumentFileMessage("open", path, strReason)};
  // Comes after loading, so a refused file cannot replace the old path and title.
  SetPathName(path);
  m_bModified = false;
  return {};
}

FileStatus CDocument::BytesToSave(const std::filesystem::path& path, std::string& strBytes) const {
  if (std::string strReason = StoreContents(strBytes); !strReason.empty())
    return {DocumentFileMessage("save", path, strReason)};
  return {};
}

void CDocument::SavedAs(const std::filesystem::path& path) {
  SetPathName(path);
  m_bModified = false;
}

}  // namespace platform
