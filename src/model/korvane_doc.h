#pragma once
/// The plate document: the five plate parameters and the title block's texts.

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/document.h"
#include "model/edit_history.h"
#include "model/brace_sizing.h"
#include "model/document_file.h"
#include "model/unit_system.h"
#include "res/version_info.h"

class CKorvaneDoc : public platform::CDocument {
 public:
  CKorvaneDoc();

  /// A new untitled document keeps every value the engineer entered.
  bool OnNewDocument() override;

  std::string m_strEngineer{"Your Name"};
  std::string m_strClient{"Your Client"};
  std::string m_strProject{"Your Project"};
  std::string m_strTask{"Korvane "};
  std::string m_strProjectNo{"1234"};
  std::string m_strCompany{"         Kex "};
  std::string m_strCompany2;
  std::string m_strFooter;
  std::string m_strVersion{"Version 1.0"};
  std::string m_strProgram{"Korvane"};
  // The sides and the thickness are in m_units, as the engineer typed them.
  float m_fSideA = 10.0f;      ///< panel side a, feet or metres
  float m_fSideB = 20.0f;      ///< panel side b, feet or metres
  float m_fThickness = 0.375f; ///< plate thickness tp, inches or millimetres
  float m_fCorrection = std::bit_cast<float>(std::uint32_t{0x3F4CCCCD});  ///< k, nearest float to 0.8
  float m_fPoisson = std::bit_cast<float>(std::uint32_t{0x3E99999A});     ///< nu, nearest float to 0.3

  UnitSystem m_units = UnitSystem::kUs;
  /// The last switch of m_units, while the plate is what it showed.
  std::optional<UnitSwitch> m_lastSwitch;

  /// The five plate values above as one, in m_units.
  Plate GetPlate() const { return {m_fSideA, m_fSideB, m_fThickness, m_fCorrection, m_fPoisson}; }
  void SetPlate(const Plate& plate);
  /// The plate in feet and inches that the sizing takes.
  Plate UsPlate() const { return UsPlateOf(GetPlate(), m_units); }
  /// The sizing of the plate, in inches whatever m_units is.
  BraceSizing Sizing() const { return SizingOf(UsPlate()); }

  /// Switches m_units, the plate converted for display. Switching back while
  /// the plate is what the switch showed gives the values from before, bit
  /// for bit. Nothing changes, and the value is named, where a conversion
  /// would be beyond the float range.
  std::optional<PlateValue> SwitchUnits(UnitSystem units);

  // Undo and Redo. The modified flag is clear exactly when the values are
  // those of the file (or of a new document): that is where the history
  // takes the saved state to be.
  /// An edit has changed the values from before to what they are now (an
  /// edit that changed nothing is not kept). Call before the edit sets the
  /// modified flag.
  void RecordEdit(std::string strName, const DocumentFileContents& before);
  bool CanUndo() const { return m_history.CanUndo(); }
  bool CanRedo() const { return m_history.CanRedo(); }
  std::string UndoName() const { return m_history.UndoName(); }
  std::string RedoName() const { return m_history.RedoName(); }
  /// Takes the last edit back, or does it again; back at the saved values,
  /// the document is unmodified, as the save left it. False when there is
  /// nothing to undo or redo.
  bool Undo();
  bool Redo();

  /// The maker's notice at the end of the footer.
  static constexpr std::string_view kMakersNotice = ::kMakersNotice;

 protected:
  std::string StoreContents(std::string& strBytes) const override;
  std::string LoadContents(std::string_view bytes) override;

 private:
  bool Step(std::optional<DocumentFileContents> contents);

  EditHistory m_history;
};
