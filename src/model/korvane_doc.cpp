#include "model/korvane_doc.h"

#include "model/document_file.h"

CKorvaneDoc::CKorvaneDoc() {
  m_strFooter = m_strProgram + " " + m_strVersion + " " + std::string(kMakersNotice);
}

bool CKorvaneDoc::OnNewDocument() { return platform::CDocument::OnNewDocument(); }

std::string CKorvaneDoc::StoreContents(std::string& strBytes) const {
  const DocumentFileContents contents = ContentsOf(*this);
  if (std::string strProblem = DocumentFileProblem(contents); !strProblem.empty()) return strProblem;
  strBytes = WriteDocumentFile(contents);
  return {};
}

std::string CKorvaneDoc::LoadContents(std::string_view bytes) {
  DocumentFileContents contents = ContentsOf(*this);
  if (std::string strError = ReadDocumentFile(bytes, contents); !strError.empty()) return strError;
  ApplyContents(contents, *this);
  return {};
}
