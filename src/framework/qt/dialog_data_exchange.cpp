#include "framework/qt/dialog_data_exchange.h"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>

#include "framework/data_exchange.h"
#include "framework/message.h"
#include "framework/qt/dialog.h"

namespace platform {
namespace {

// An edit control's length limit. It measures in characters, not in the
// UTF-16 units QLineEdit::setMaxLength counts, and leaves a longer text put
// in by the program whole (setMaxLength would cut it): edits may shorten
// such a text but never make it longer than it was.
class CharacterLimit final : public QValidator {
 public:
  CharacterLimit(std::size_t nMaxChars, std::size_t nPutIn, QObject* pParent)
      : QValidator(pParent), m_nCeiling(std::max(nMaxChars, nPutIn)) {}

  State validate(QString& strInput, int&) const override {
    return FitsCharacterLimit(strInput.toStdString(), m_nCeiling) ? Acceptable : Invalid;
  }

 private:
  std::size_t m_nCeiling;
};

QLineEdit* EditControl(CDataExchange* pDX) { return qobject_cast<QLineEdit*>(pDX->LastControl()); }

void RemoveLimit(QLineEdit* pEdit) {
  const QValidator* pLimit = dynamic_cast<const CharacterLimit*>(pEdit->validator());
  if (!pLimit) return;
  pEdit->setValidator(nullptr);
  delete pLimit;
}

}  // namespace

CDataExchange::CDataExchange(CDialog* pDlgWnd, bool bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

QWidget* CDataExchange::PrepareCtrl(int nIDC) {
  m_pLastControl = m_pDlgWnd->GetDlgItem(nIDC);
  return m_pLastControl;
}

void CDataExchange::Fail() {
  m_bFailed = true;
  if (!m_pLastControl) return;
  m_pLastControl->setFocus(Qt::OtherFocusReason);
  if (auto* pEdit = qobject_cast<QLineEdit*>(m_pLastControl)) pEdit->selectAll();
}

void CDataExchange::Rollback() {
  for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) (*it)();
  m_undo.clear();
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
  if (pDX->Failed()) return;
  pDX->PrepareCtrl(nIDC);
  QLineEdit* pEdit = EditControl(pDX);
  if (!pEdit) return;
  if (!pDX->m_bSaveAndValidate) {
    pEdit->setText(QString::fromStdString(FormatFloatText(value)));
    return;
  }
  const std::optional<float> parsed = ParseFloatText(pEdit->text().toStdString());
  if (!parsed) {
    ReportMessage(kEnterNumberMessage);
    pDX->Fail();
    return;
  }
  pDX->Store(value, *parsed);
}

void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value) {
  if (pDX->Failed()) return;
  pDX->PrepareCtrl(nIDC);
  QLineEdit* pEdit = EditControl(pDX);
  if (!pEdit) return;
  if (!pDX->m_bSaveAndValidate) {
    // Without a validator the text goes in whole and counts as valid, so the
    // limit set after it measures edits from this text.
    RemoveLimit(pEdit);
    pEdit->setText(QString::fromStdString(value));
    return;
  }
  pDX->Store(value, pEdit->text().toStdString());
}

void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars) {
  if (pDX->Failed()) return;
  QLineEdit* pEdit = EditControl(pDX);
  const auto nMaxChars = static_cast<std::size_t>(std::max(nChars, 0));
  if (!pDX->m_bSaveAndValidate) {
    if (!pEdit) return;
    RemoveLimit(pEdit);
    pEdit->setValidator(new CharacterLimit(nMaxChars, CountCharacters(pEdit->text().toStdString()), pEdit));
    return;
  }
  // A field the user cannot edit cannot be shortened either; refusing it
  // would leave only Cancel.
  if (pEdit && pEdit->isReadOnly()) return;
  if (FitsCharacterLimit(value, nMaxChars)) return;
  ReportMessage(MaxCharsMessage(nMaxChars));
  pDX->Fail();
}

}  // namespace platform
