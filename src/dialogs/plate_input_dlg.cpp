#include "dialogs/plate_input_dlg.h"

#include "framework/data_exchange.h"
#include "framework/message.h"
#include "framework/qt/dialog_data_exchange.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

int PlateInputTemplate(UnitSystem units) {
  return units == UnitSystem::kMetric ? IDD_PLATE_INPUT_METRIC : IDD_PLATE_INPUT;
}

}  // namespace

CPlateInputDlg::CPlateInputDlg(QWidget* pParent, UnitSystem units)
    : platform::CDialog(PlateInputTemplate(units), pParent), m_units(units) {}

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
  // A switched value the user left as shown is taken whole.
  const auto exchange = [&](int nId, float& fMember, float Plate::*pValue) {
    DDX_Text(pDX, nId, fMember);
    if (pDX->Failed() || !pDX->m_bSaveAndValidate || !m_switched) return;
    if (const std::optional<float> value = FieldValue(nId, pValue)) fMember = *value;
  };
  exchange(IDC_SIDE_A, m_fSideA, &Plate::fSideA);
  CheckConvertible(pDX, m_fSideA, &Plate::fSideA);
  exchange(IDC_SIDE_B, m_fSideB, &Plate::fSideB);
  CheckConvertible(pDX, m_fSideB, &Plate::fSideB);
  exchange(IDC_THICKNESS, m_fThickness, &Plate::fThickness);
  CheckConvertible(pDX, m_fThickness, &Plate::fThickness);
  exchange(IDC_CORRECTION, m_fCorrection, &Plate::fCorrection);
  exchange(IDC_POISSON, m_fPoisson, &Plate::fPoisson);
}

std::optional<float> CPlateInputDlg::FieldValue(int nId, float Plate::*pValue) const {
  const auto* pEdit = qobject_cast<const QLineEdit*>(GetDlgItem(nId));
  if (pEdit == nullptr) return std::nullopt;
  const std::string strText = pEdit->text().toStdString();
  if (m_switched && strText == platform::FormatFloatText((*m_switched).*pValue)) return (*m_switched).*pValue;
  return platform::ParseFloatText(strText);
}

// Refused as a number beyond the float range is: with the number message,
// the focus on the field.
void CPlateInputDlg::CheckConvertible(platform::CDataExchange* pDX, float fValue, float Plate::*pValue) const {
  if (pDX->Failed() || !pDX->m_bSaveAndValidate || m_units == UnitSystem::kUs) return;
  Plate plate;
  plate.*pValue = fValue;
  if (!UsOverflow(plate, m_units)) return;
  platform::ReportMessage(platform::kEnterNumberMessage);
  pDX->Fail();
}

void CPlateInputDlg::OnInitDialog() {
  platform::CDialog::OnInitDialog();
  auto* pBox = qobject_cast<QCheckBox*>(GetDlgItem(IDC_METRIC));
  if (pBox == nullptr) return;
  pBox->setChecked(m_units == UnitSystem::kMetric);
  QObject::connect(pBox, &QCheckBox::toggled, pBox, [this](bool bMetric) { OnMetricToggled(bMetric); });
}

namespace {

struct PlateField {
  int nId;
  float Plate::*pValue;
};

constexpr PlateField kPlateFields[] = {
    {IDC_SIDE_A, &Plate::fSideA},         {IDC_SIDE_B, &Plate::fSideB},   {IDC_THICKNESS, &Plate::fThickness},
    {IDC_CORRECTION, &Plate::fCorrection}, {IDC_POISSON, &Plate::fPoisson},
};

}  // namespace

void CPlateInputDlg::OnMetricToggled(bool bMetric) {
  const UnitSystem units = bMetric ? UnitSystem::kMetric : UnitSystem::kUs;
  auto* pBox = qobject_cast<QCheckBox*>(GetDlgItem(IDC_METRIC));
  // A refused switch leaves the box as the fields are.
  const auto keep = [&] {
    const QSignalBlocker blocker(pBox);
    pBox->setChecked(m_units == UnitSystem::kMetric);
  };
  if (units == m_units) return;
  Plate plate;
  for (const PlateField& field : kPlateFields) {
    const std::optional<float> value = FieldValue(field.nId, field.pValue);
    if (!value) {
      auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(field.nId));
      keep();
      platform::ReportMessage(platform::kEnterNumberMessage);
      pEdit->setFocus();
      pEdit->selectAll();
      return;
    }
    plate.*field.pValue = *value;
  }
  if (const std::optional<PlateValue> which = SwitchPlateUnits(plate, m_units, units, m_lastSwitch)) {
    keep();
    platform::ReportMessage(SwitchRefusal(*which, units) + ".");
    return;
  }
  m_units = units;
  m_switched = plate;
  for (const PlateField& field : kPlateFields)
    qobject_cast<QLineEdit*>(GetDlgItem(field.nId))
        ->setText(QString::fromStdString(platform::FormatFloatText(plate.*field.pValue)));
  if (const DialogTemplate* pTemplate = LoadDialogTemplate(PlateInputTemplate(units)))
    platform::RelabelDialog(*GetWindow(), *pTemplate);
}
