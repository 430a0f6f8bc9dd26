/*
 * Maps dialog control numbers to members of the plate or the document through one table, and
 * decides from a dialog's template whether an edited field is written back.
 */
#include "model/document_fields.h"

#include "res/dialog_templates.h"
#include "res/resource_ids.h"
#include "res/window_styles.h"

namespace {

// Each row sets one of the two member pointers and leaves the other null, so a caller must test
// which it has before using it.
const DocumentField kFields[] = {
    {IDC_SIDE_A, &Plate::fSideA},
    {IDC_SIDE_B, &Plate::fSideB},
    {IDC_THICKNESS, &Plate::fThickness},
    {IDC_CORRECTION, &Plate::fCorrection},
    {IDC_POISSON, &Plate::fPoisson},
    {IDC_COMPANY, nullptr, &CKorvaneDoc::m_strCompany},
    {IDC_COMPANY2, nullptr, &CKorvaneDoc::m_strCompany2},
    {IDC_CLIENT, nullptr, &CKorvaneDoc::m_strClient},
    {IDC_PROJECT, nullptr, &CKorvaneDoc::m_strProject},
    {IDC_TASK, nullptr, &CKorvaneDoc::m_strTask},
    {IDC_PROJECT_NO, nullptr, &CKorvaneDoc::m_strProjectNo},
    {IDC_ENGINEER, nullptr, &CKorvaneDoc::m_strEngineer},
};

}  // namespace

const DocumentField* DocumentFieldOf(int nId) {
  for (const DocumentField& field : kFields)
    if (field.nId == nId) return &field;
  return nullptr;
}

bool TakesFieldBack(int nDialog, int nId) {
  const DialogTemplate* pDialog = LoadDialogTemplate(nDialog);
  // A missing template, or a control outside the table, takes nothing back.
  if (pDialog == nullptr || DocumentFieldOf(nId) == nullptr) return false;
  for (const DialogControl& control : pDialog->controls)
    if (control.nId == nId) return (control.dwStyle & ES_READONLY) != ES_READONLY;
  return false;
}
