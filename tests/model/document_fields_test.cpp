/*
 * Checks the lookup from a dialog's control id to the document member behind it, and the separate
 * question of whether the dialog's value is taken back into the document. One table drives both:
 * DocumentFieldOf is asked by id alone, TakesFieldBack by dialog and id together. Ids that are no
 * field, or that belong to another dialog, are tried last.
 */
#include "model/document_fields.h"

#include <gtest/gtest.h>

#include "res/resource_ids.h"

namespace {

// Each field of the two dialogs is one value of the document, and the
// company lines are only shown.
TEST(DocumentFields, EachDialogFieldIsOneValueOfTheDocument) {
  struct Case {
    int nDialog;
    int nId;
    // A row sets one of the two member pointers and leaves the other null, so comparing both also
    // shows that a number is not offered as a text.
    float Plate::*pNumber;
    std::string CKorvaneDoc::*pText;
    bool bTakenBack;
  };
  const Case cases[] = {
      {IDD_PLATE_INPUT, IDC_SIDE_A, &Plate::fSideA, nullptr, true},
      {IDD_PLATE_INPUT, IDC_SIDE_B, &Plate::fSideB, nullptr, true},
      {IDD_PLATE_INPUT, IDC_THICKNESS, &Plate::fThickness, nullptr, true},
      {IDD_PLATE_INPUT, IDC_CORRECTION, &Plate::fCorrection, nullptr, true},
      {IDD_PLATE_INPUT, IDC_POISSON, &Plate::fPoisson, nullptr, true},
      {IDD_PROJECT_INFO, IDC_COMPANY, nullptr, &CKorvaneDoc::m_strCompany, false},
      {IDD_PROJECT_INFO, IDC_COMPANY2, nullptr, &CKorvaneDoc::m_strCompany2, false},
      {IDD_PROJECT_INFO, IDC_CLIENT, nullptr, &CKorvaneDoc::m_strClient, true},
      {IDD_PROJECT_INFO, IDC_PROJECT, nullptr, &CKorvaneDoc::m_strProject, true},
      {IDD_PROJECT_INFO, IDC_TASK, nullptr, &CKorvaneDoc::m_strTask, true},
      {IDD_PROJECT_INFO, IDC_PROJECT_NO, nullptr, &CKorvaneDoc::m_strProjectNo, true},
      {IDD_PROJECT_INFO, IDC_ENGINEER, nullptr, &CKorvaneDoc::m_strEngineer, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nId);
    const DocumentField* pField = DocumentFieldOf(c.nId);
    // Fatal, because the next lines dereference the pointer.
    ASSERT_NE(pField, nullptr);
    EXPECT_EQ(pField->pNumber, c.pNumber);
    EXPECT_EQ(pField->pText, c.pText);
    EXPECT_EQ(TakesFieldBack(c.nDialog, c.nId), c.bTakenBack);
  }
  // Not a field: the buttons, and a field asked of the other dialog.
  EXPECT_EQ(DocumentFieldOf(IDOK), nullptr);
  EXPECT_FALSE(TakesFieldBack(IDD_PLATE_INPUT, IDC_CLIENT));
  EXPECT_FALSE(TakesFieldBack(IDD_ABOUTBOX, IDC_SIDE_A));
}

}  // namespace
