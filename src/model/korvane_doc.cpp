/*
 * Keeps the plate, its units and the undo history in step. Undo and Redo take a whole snapshot of
 * the contents from the history and apply it in one shared step, which then sets the modified flag
 * from the history's position.
 */
#include "model/korvane_doc.h"

#include "model/document_file.h"

CKorvaneDoc::CKorvaneDoc() {
  m_strFooter = m_strProgram + " " + m_strVersion + " " + std::string(kMakersNotice);
}

// New and Open start the history afresh.
bool CKorvaneDoc::OnNewDocument() {
  m_history.Clear();
  return platform::CDocument::OnNewDocument();
}

void CKorvaneDoc::RecordEdit(std::string strName, const DocumentFileContents& before) {
  // The saved mark has to be placed while the history still stands at the saved state, before Add
  // moves it on.
  if (!IsModified()) m_history.MarkSaved();
  const DocumentFileContents after = ContentsOf(*this);
  if (!SameContents(before, after)) m_history.Add(std::move(strName), before, after);
}

bool CKorvaneDoc::Undo() {
  if (!IsModified()) m_history.MarkSaved();
  return Step(m_history.Undo());
}

bool CKorvaneDoc::Redo() {
  if (!IsModified()) m_history.MarkSaved();
  return Step(m_history.Redo());
}

bool CKorvaneDoc::Step(std::optional<DocumentFileContents> contents) {
  if (!contents) return false;
  ApplyContents(*contents, *this);
  SetModifiedFlag(!m_history.AtSaved());
  return true;
}

void CKorvaneDoc::SetPlate(const Plate& plate) {
  m_fSideA = plate.fSideA;
  m_fSideB = plate.fSideB;
  m_fThickness = plate.fThickness;
  m_fCorrection = plate.fCorrection;
  m_fPoisson = plate.fPoisson;
}

std::optional<PlateValue> CKorvaneDoc::SwitchUnits(UnitSystem units) {
  if (units == m_units) return std::nullopt;
  const Plate plate = GetPlate();
  Plate shown;
  // Converting back would round a second time, so a plate untouched since the last switch gets its
  // stored values instead.
  if (m_lastSwitch && SameBits(m_lastSwitch->after, plate)) {
    shown = m_lastSwitch->before;
  } else {
    const Plate us = UsPlate();
    // Returns before any member is assigned, so a refused switch leaves the plate and its units
    // alone.
    if (const auto which = DisplayOverflow(us, units)) return which;
    shown = PlateInUnits(us, units);
  }
  SetPlate(shown);
  m_units = units;
  m_lastSwitch = UnitSwitch{plate, shown};
  return std::nullopt;
}

std::string CKorvaneDoc::StoreContents(std::string& strBytes) const {
  return WriteDocumentFile(ContentsOf(*this), strBytes);
}

std::string CKorvaneDoc::LoadContents(std::string_view bytes) {
  // Reads into a copy, so a failed load changes neither the document nor its history.
  DocumentFileContents contents = ContentsOf(*this);
  if (std::string strError = ReadDocumentFile(bytes, contents); !strError.empty()) return strError;
  ApplyContents(contents, *this);
  m_history.Clear();
  return {};
}
