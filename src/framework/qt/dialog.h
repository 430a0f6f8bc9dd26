#pragma once
/// A modal dialog built from its template, whose members meet its controls
/// through data exchange: the dialog base the program's dialogs derive from.

#include <QPointer>

#include "framework/qt/dialog_builder.h"

class QDialog;
class QWidget;

namespace platform {

class CDataExchange;

class CDialog {
 public:
  /// pParentWnd owns the dialog; without one, the active window does.
  explicit CDialog(int nIDTemplate, QWidget* pParentWnd = nullptr);
  virtual ~CDialog();
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  /// Shows the dialog and waits until it ends: IDOK or IDCANCEL, or -1 if
  /// the dialog cannot be shown.
  int DoModal();

  /// Shows the dialog as DoModal does but returns at once; the dialog ends
  /// through its buttons and keys or EndDialog, then GetResult tells how.
  /// False if the dialog cannot be shown.
  bool Open();

  /// Whether the dialog is showing.
  bool IsOpen() const;

  /// What the dialog ended with, 0 while it has not ended.
  int GetResult() const { return m_nResult; }

  /// Ends the dialog with nResult.
  void EndDialog(int nResult);

  /// Moves values between the members and the controls: true into the
  /// members (with validation), false into the controls. On a refusal the
  /// members keep their values and false is returned.
  bool UpdateData(bool bSaveAndValidate = true);

  /// The dialog window, nullptr until it has been shown.
  QDialog* GetWindow() const;

  /// The control numbered nId, nullptr before the dialog is shown.
  QWidget* GetDlgItem(int nId) const;

  /// Where icon controls take their pictures from, for every dialog shown
  /// after; returns the provider it replaces.
  static IconProvider SetIconProvider(IconProvider icons);

 protected:
  /// Pairs members with controls through DDX_ and DDV_ calls.
  virtual void DoDataExchange(CDataExchange* pDX);

  /// After the controls exist and before the dialog shows: puts the
  /// members into the controls.
  virtual void OnInitDialog();

  /// OK and Enter: takes the controls into the members and ends with IDOK,
  /// or leaves the dialog open if a field is refused.
  virtual void OnOK();

  /// Cancel, Escape and the close box: ends with IDCANCEL, taking nothing.
  virtual void OnCancel();

 private:
  class Window;

  bool Create();

  int m_nIDTemplate;
  QPointer<QWidget> m_pParentWnd;
  QPointer<Window> m_pWindow;
  int m_nResult = 0;
};

}  // namespace platform
