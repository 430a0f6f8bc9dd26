#include "framework/document.h"

#include "files/atomic_file.h"
#include "files/file_reading.h"
#include "text/utf8.h"

namespace platform {
namespace {

std::string Message(const char* pszVerb, const std::filesystem::path& path, const std::string& strReason) {
  return std::string("Could not ") + pszVerb + " " + QuotedName(path.native()) + ": " + strReason + ".";
}

}  // namespace

void CDocument::SetPathName(const std::filesystem::path& path) {
  m_pathName = path;
  m_strTitle = path.filename().string();
}

bool CDocument::OnNewDocument() {
  DeleteContents();
  m_bModified = false;
  m_pathName.clear();
  m_strTitle = kUntitledTitle;
  return true;
}

FileStatus CDocument::OnOpenDocument(const std::filesystem::path& path) {
  std::string strBytes;
  if (std::string strReason = ReadWholeFile(path, kMaxFileBytes, strBytes); !strReason.empty())
    return {Message("open", path, strReason)};
  if (std::string strReason = LoadContents(strBytes); !strReason.empty())
    return {Message("open", path, strReason)};
  SetPathName(path);
  m_bModified = false;
  return {};
}

FileStatus CDocument::OnSaveDocument(const std::filesystem::path& path) {
  std::string strBytes;
  if (std::string strReason = StoreContents(strBytes); !strReason.empty()) return {Message("save", path, strReason)};
  if (std::string strReason = WriteFileAtomically(path, strBytes); !strReason.empty())
    return {Message("save", path, strReason)};
  SetPathName(path);
  m_bModified = false;
  return {};
}

}  // namespace platform
