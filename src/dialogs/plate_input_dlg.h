#pragma once
/// The Plate Input dialog: the five plate parameters, and the unit system
/// they are entered in.

#include <optional>

#include "framework/qt/dialog.h"
#include "model/brace_sizing.h"
#include "model/document_file.h"
#include "model/unit_system.h"
#include "res/resource_ids.h"

class CPlateInputDlg : public platform::CDialog {
 public:
  static constexpr int IDD = IDD_PLATE_INPUT;

  /// The fields are in `units`, which the units beside them say.
  explicit CPlateInputDlg(QWidget* pParent = nullptr, UnitSystem units = UnitSystem::kUs);
  ~CPlateInputDlg() override;

  float m_fSideA = 0.0f;       ///< feet or metres
  float m_fSideB = 0.0f;       ///< feet or metres
  float m_fThickness = 0.0f;   ///< inches or millimetres
  float m_fCorrection = 0.0f;  ///< k
  float m_fPoisson = 0.0f;     ///< nu

  /// The five fields above as one.
  Plate GetPlate() const { return {m_fSideA, m_fSideB, m_fThickness, m_fCorrection, m_fPoisson}; }
  void SetPlate(const Plate& plate);

  /// The unit system of the fields: the document's, until Metric units is
  /// checked or cleared.
  UnitSystem Units() const { return m_units; }
  /// The document's last switch in, so that the box switches back bit for
  /// bit as the document does; the dialog's own last switch out.
  void SetLastSwitch(const std::optional<UnitSwitch>& last) { m_lastSwitch = last; }
  const std::optional<UnitSwitch>& LastSwitch() const { return m_lastSwitch; }

 protected:
  void DoDataExchange(platform::CDataExchange* pDX) override;
  void OnInitDialog() override;

 private:
  // A metric length must still be a float in feet or inches.
  void CheckConvertible(platform::CDataExchange* pDX, float fValue, float Plate::*pValue) const;
  // Metric units checked or cleared: the fields shown in the other system.
  void OnMetricToggled(bool bMetric);

  // A field's value: what a switch put in it while its text is still that
  // value's, else the text's number. The text holds fewer digits than the
  // float.
  std::optional<float> FieldValue(int nId, float Plate::*pValue) const;

  UnitSystem m_units;
  std::optional<UnitSwitch> m_lastSwitch;
  std::optional<Plate> m_switched;  ///< what the last switch put in the fields
};
