/*
 * Runs a dialog from its template number. DoModal and Open both go through Create, which builds
 * the window and lets OnInitDialog fill the controls before anything shows. Buttons and keys come
 * back through Window to OnOK and OnCancel, and these finish in EndDialog, which records the
 * result.
 */
#include "framework/qt/dialog.h"

#include <QApplication>
#include <QDialog>
#include <utility>

#include "framework/qt/dialog_data_exchange.h"

namespace platform {

// The window hands OK, Cancel, Enter, Escape and the close box to its
// dialog object, whose handlers decide whether and how it ends.
class CDialog::Window final : public QDialog {
 public:
  Window(CDialog& owner, QWidget* pParent) : QDialog(pParent), m_owner(owner) {}

  void accept() override { m_owner.OnOK(); }
  void reject() override { m_owner.OnCancel(); }

 private:
  CDialog& m_owner;
};

namespace {

IconProvider& Icons() {
  static IconProvider icons;
  return icons;
}

}  // namespace

CDialog::CDialog(int nIDTemplate, QWidget* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

// The parent widget may already have deleted the window; the QPointer is then null and the delete
// does nothing.
CDialog::~CDialog() { delete m_pWindow.data(); }

IconProvider CDialog::SetIconProvider(IconProvider icons) { return std::exchange(Icons(), std::move(icons)); }

bool CDialog::Create() {
  const DialogTemplate* pTemplate = LoadDialogTemplate(m_nIDTemplate);
  if (!pTemplate || IsOpen()) return false;
  // A window that has ended is only hidden, so its controls can still be read until the next run
  // replaces it here.
  delete m_pWindow.data();
  QWidget* pParent = m_pParentWnd;
  if (!pParent) pParent = QApplication::activeModalWidget();
  if (!pParent) pParent = QApplication::activeWindow();
  m_pWindow = new Window(*this, pParent);
  BuildDialog(*m_pWindow, *pTemplate, Icons());
  m_nResult = 0;
  OnInitDialog();
  return true;
}

int CDialog::DoModal() {
  if (!Create()) return -1;
  m_pWindow->exec();
  // The keyboard goes back where it came from, also where no window manager
  // hands it on.
  const QWidget* pActive = QApplication::activeWindow();
  if (QWidget* pOwner = m_pWindow->parentWidget(); pOwner && (!pActive || pActive == m_pWindow))
    pOwner->activateWindow();
  return m_nResult;
}

bool CDialog::Open() {
  if (!Create()) return false;
  m_pWindow->open();
  return true;
}

QDialog* CDialog::GetWindow() const { return m_pWindow.data(); }

bool CDialog::IsOpen() const { return m_pWindow && m_pWindow->isVisible(); }

void CDialog::EndDialog(int nResult) {
  m_nResult = nResult;
  // The result is stored first, so code that reacts to the window finishing already reads it.
  // QDialog::done does not call accept or reject, so this does not come back to OnOK or OnCancel.
  if (m_pWindow) m_pWindow->done(nResult);
}

bool CDialog::UpdateData(bool bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  if (!dx.Failed()) return true;
  // If the first field was stored and the second refused, the first member gets its old value
  // back.
  dx.Rollback();
  return false;
}

QWidget* CDialog::GetDlgItem(int nId) const { return m_pWindow ? platform::GetDlgItem(*m_pWindow, nId) : nullptr; }

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnInitDialog() { UpdateData(false); }

void CDialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

}  // namespace platform
