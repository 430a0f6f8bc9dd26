#include "model/korvane_doc.h"

#include "model/document_file.h"

CKorvaneDoc::CKorvaneDoc() {
  m_strFooter = m_strProgram + " " + m_strVersion + " " + std::string(kMakersNotice);
}

bool CKorvaneDoc::OnNewDocument() { return platform::CDocument::OnNewDocument(); }

void CKorvaneDoc::SetPlate(const Plate& plate) {
  m_fSideA = plate.fSideA;
  m_fSideB = plate.fSideB;
  m_fThickness = plate.fThickness;
  m_fCorrection = plate.fCorrection;
  m_fPoisson = plate.fPoisson;
}

std::string CKorvaneDoc::StoreContents(std::string& strBytes) const {
  return WriteDocumentFile(ContentsOf(*this), strBytes);
}

std::string CKorvaneDoc::LoadContents(std::string_view bytes) {
  DocumentFileContents contents = ContentsOf(*this);
  if (std::string strError = ReadDocumentFile(bytes, contents); !strError.empty()) return strError;
  ApplyContents(contents, *this);
  return {};
}
