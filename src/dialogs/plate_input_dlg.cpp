#include "dialogs/plate_input_dlg.h"

#include "framework/qt/dialog_data_exchange.h"

CPlateInputDlg::CPlateInputDlg(QWidget* pParent, UnitSystem units)
    : platform::CDialog(units == UnitSystem::kMetric ? IDD_PLATE_INPUT_METRIC : IDD, pParent) {}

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
  DDX_Text(pDX, IDC_SIDE_B, m_fSideB);
  DDX_Text(pDX, IDC_THICKNESS, m_fThickness);
  DDX_Text(pDX, IDC_CORRECTION, m_fCorrection);
  DDX_Text(pDX, IDC_POISSON, m_fPoisson);
}
