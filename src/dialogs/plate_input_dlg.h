#pragma once
/// The Plate Input dialog: the five plate parameters.

#include "framework/qt/dialog.h"
#include "model/brace_sizing.h"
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

 protected:
  void DoDataExchange(platform::CDataExchange* pDX) override;

 private:
  // A metric length must still be a float in feet or inches.
  void CheckConvertible(platform::CDataExchange* pDX, float fValue, float Plate::*pValue) const;

  UnitSystem m_units;
};
