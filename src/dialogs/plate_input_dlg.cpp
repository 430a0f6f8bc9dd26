/*
 * Moves the five plate values between the dialog's fields and its members, with the template
 * chosen by unit system. SetPlate fills the members before an exchange shows them; on saving, each
 * length is checked right after it is read, so a refusal concerns that field.
 */
#include "dialogs/plate_input_dlg.h"

#include "framework/data_exchange.h"
#include "framework/message.h"
#include "framework/qt/dialog_data_exchange.h"

CPlateInputDlg::CPlateInputDlg(QWidget* pParent, UnitSystem units)
    : platform::CDialog(units == UnitSystem::kMetric ? IDD_PLATE_INPUT_METRIC : IDD, pParent), m_units(units) {}

CPlateInputDlg::~CPlateInputDlg() = default;

void CPlateInputDlg::SetPlate(const Plate& plate) {
  m_fSideA = plate.fSideA;
  m_fSideB = plate.fSideB;
  m_fThickness = plate.fThickness;
  m_fCorrection = plate.fCorrection;
  m_fPoisson = plate.fPoisson;
}

void CPlateInputDlg::DoDataExchange(platform::CDataExchange* pDX) {
  platform::CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SIDE_A, m_fSideA);
  CheckConvertible(pDX, m_fSideA, &Plate::fSideA);
  DDX_Text(pDX, IDC_SIDE_B, m_fSideB);
  CheckConvertible(pDX, m_fSideB, &Plate::fSideB);
  DDX_Text(pDX, IDC_THICKNESS, m_fThickness);
  CheckConvertible(pDX, m_fThickness, &Plate::fThickness);
  DDX_Text(pDX, IDC_CORRECTION, m_fCorrection);
  DDX_Text(pDX, IDC_POISSON, m_fPoisson);
}

// Refused as a number beyond the float range is: with the number message,
// the focus on the field.
void CPlateInputDlg::CheckConvertible(platform::CDataExchange* pDX, float fValue, float Plate::*pValue) const {
  // Skipped after an earlier failure, so one message is shown, and when filling the fields; US
  // values need no conversion.
  if (pDX->Failed() || !pDX->m_bSaveAndValidate || m_units == UnitSystem::kUs) return;
  Plate plate;
  // Only the member under test is set, so the other fields' input cannot cause the refusal.
  plate.*pValue = fValue;
  if (!UsOverflow(plate, m_units)) return;
  platform::ReportMessage(platform::kEnterNumberMessage);
  pDX->Fail();
}
