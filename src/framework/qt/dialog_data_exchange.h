#pragma once
/// Data exchange between a dialog's members and its edit controls: floats
/// and texts, and limits on a text's length.

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace platform {

class CDialog;

/// One run of a dialog's DoDataExchange, in one direction. After the first
/// refusal the remaining calls do nothing, and the members written so far
/// get their values back.
class CDataExchange {
 public:
  CDataExchange(CDialog* pDlgWnd, bool bSaveAndValidate);

  /// The control nIDC, remembered as the one a refusal points at.
  QWidget* PrepareCtrl(int nIDC);

  /// Refuses the exchange: the control last prepared takes the focus with
  /// its text selected.
  void Fail();

  bool Failed() const { return m_bFailed; }

  /// Stores value into member, keeping the member's old value for a later
  /// refusal to put back.
  template <class T>
  void Store(T& member, T value) {
    m_undo.push_back([&member, old = member] { member = old; });
    member = std::move(value);
  }

  /// Puts back what Store changed.
  void Rollback();

  /// The control last prepared.
  QWidget* LastControl() const { return m_pLastControl; }

  const bool m_bSaveAndValidate;
  CDialog* const m_pDlgWnd;

 private:
  QWidget* m_pLastControl = nullptr;
  bool m_bFailed = false;
  std::vector<std::function<void()>> m_undo;
};

/// A float in an edit control, in six significant digits; on the way back
/// it must read as one decimal number, or the exchange is refused.
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);

/// A text in an edit control, in UTF-8.
void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value);

/// Limits the text of the control last exchanged to nChars characters:
/// typing cannot make it longer, and on the way back a longer text is
/// refused. A longer text put in stays in full.
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars);

}  // namespace platform
