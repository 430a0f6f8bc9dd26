#include "framework/qt/dialog_builder.h"

#include "framework/dialog_labels.h"
#include "text/face_names.h"
#include "text/qt/qt_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr const char* kControlIdProperty = "korvaneControlId";
// Where a control stands in its template.
constexpr const char* kControlIndexProperty = "korvaneControlIndex";

// Faces the templates name and the installed faces with the same widths.
// "MS Sans Serif" has no metric twin; Liberation Sans, Arial's twin, is the
// nearest sans serif that every machine with the program has.
QString InstalledFace(std::string_view strFaceName) {
  if (strFaceName == "MS Sans Serif") return ToQString(FaceFamily(SheetFace::Sans));
  if (const std::optional<SheetFace> face = SheetFaceNamed(strFaceName)) return ToQString(FaceFamily(*face));
  return ToQString(strFaceName);
}

bool Has(std::uint32_t dwStyle, std::uint32_t dwBits) { return (dwStyle & dwBits) == dwBits; }

// A read-only field takes no keyboard focus: what is typed into it would be
// lost unseen. Tab and mnemonics pass over it; the mouse still selects its
// text to copy.
bool TakesFocus(const DialogControl& control) {
  if (control.kind == DialogControlKind::Edit) return !Has(control.dwStyle, ES_READONLY);
  return control.kind == DialogControlKind::PushButton || control.kind == DialogControlKind::DefPushButton ||
         control.kind == DialogControlKind::CheckBox;
}

// A label that names its field. Its mnemonic leads to the field, or past a
// field that takes no focus to the next one that does: the label still names
// only the field beside it.
class FieldLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void SetFocusTarget(QWidget* pTarget) { m_pTarget = pTarget; }

 protected:
  bool event(QEvent* pEvent) override {
    if (pEvent->type() == QEvent::Shortcut && buddy() && buddy()->focusPolicy() == Qt::NoFocus && m_pTarget) {
      m_pTarget->setFocus(Qt::ShortcutFocusReason);
      return true;
    }
    return QLabel::event(pEvent);
  }

 private:
  QPointer<QWidget> m_pTarget;
};

// Ctrl+C copies the selection the user made last. Without this, a text
// selected with the mouse in a field that takes no focus stays uncopied:
// the keys go to the focused field, which copies its own selection.
class SelectionCopy final : public QObject {
 public:
  explicit SelectionCopy(QDialog& dialog) : QObject(&dialog) {}

  void Watch(QLineEdit* pEdit) {
    QObject::connect(pEdit, &QLineEdit::selectionChanged, this, [this, pEdit] {
      if (pEdit->hasSelectedText()) m_pLast = pEdit;
      else if (m_pLast == pEdit) m_pLast = nullptr;
    });
  }

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    const bool bOverride = pEvent->type() == QEvent::ShortcutOverride;
    if ((bOverride || pEvent->type() == QEvent::KeyPress) && m_pLast && m_pLast != QApplication::focusWidget() &&
        m_pLast->hasSelectedText() && static_cast<QKeyEvent*>(pEvent)->matches(QKeySequence::Copy)) {
      pEvent->accept();
      if (!bOverride) m_pLast->copy();
      return true;
    }
    return QObject::eventFilter(pObject, pEvent);
  }

 private:
  QPointer<QLineEdit> m_pLast;
};

QWidget* MakeControl(QDialog& dialog, const DialogControl& control, const IconProvider& icons) {
  switch (control.kind) {
    case DialogControlKind::PushButton:
    case DialogControlKind::DefPushButton: {
      auto* pButton = new QPushButton(ToQString(control.strText), &dialog);
      pButton->setDefault(control.kind == DialogControlKind::DefPushButton);
      if (control.nId == IDOK) QObject::connect(pButton, &QPushButton::clicked, &dialog, &QDialog::accept);
      if (control.nId == IDCANCEL) QObject::connect(pButton, &QPushButton::clicked, &dialog, &QDialog::reject);
      return pButton;
    }
    case DialogControlKind::LeftText: {
      auto* pLabel = new FieldLabel(ToQString(control.strText), &dialog);
      pLabel->setTextFormat(Qt::PlainText);
      pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      pLabel->setWordWrap(true);
      return pLabel;
    }
    case DialogControlKind::Edit: {
      // A line edit always scrolls horizontally, as the templates ask.
      auto* pEdit = new QLineEdit(ToQString(control.strText), &dialog);
      pEdit->setFrame(Has(control.dwStyle, WS_BORDER));
      if (Has(control.dwStyle, ES_READONLY)) {
        pEdit->setReadOnly(true);
        // Grey like the dialog, so that it does not look as if it took typing.
        QPalette palette = pEdit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        pEdit->setPalette(palette);
      }
      return pEdit;
    }
    case DialogControlKind::CheckBox:
      return new QCheckBox(ToQString(control.strText), &dialog);
    case DialogControlKind::Icon: {
      auto* pLabel = new QLabel(&dialog);
      if (icons) pLabel->setPixmap(icons(control.nImage));
      // What the picture shows, for whoever cannot see it.
      pLabel->setAccessibleName(ToQString(control.strText));
      return pLabel;
    }
  }
  return nullptr;
}

}  // namespace

QFont DialogFont(const DialogTemplate& dialogTemplate, int nDpi) {
  QFont font(InstalledFace(dialogTemplate.strFaceName));
  font.setStyleHint(QFont::SansSerif);
  // The em height in whole pixels, as the point size comes out on the
  // template's platform, so that the base units do too.
  font.setPixelSize(FontPixelHeight(dialogTemplate.nPointSize, nDpi));
  return font;
}

DialogBaseUnits DialogBaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int nLettersWidth = metrics.horizontalAdvance(ToQString(kDialogBaseLetters));
  return DialogBaseUnitsOf(nLettersWidth, metrics.ascent() + metrics.descent());
}

namespace {

using BuiltControls = std::vector<std::pair<const DialogControl*, QWidget*>>;

// The frame, font and size the template gives; the base units its controls
// are placed in.
DialogBaseUnits SetUpFrame(QDialog& dialog, const DialogTemplate& dialogTemplate) {
  dialog.setWindowTitle(ToQString(dialogTemplate.strCaption));
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
  if (Has(dialogTemplate.dwStyle, WS_CAPTION)) flags |= Qt::WindowTitleHint;
  if (Has(dialogTemplate.dwStyle, WS_SYSMENU)) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  dialog.setWindowFlags(flags);
  dialog.setSizeGripEnabled(false);

  const QFont font = DialogFont(dialogTemplate, dialog.logicalDpiY());
  dialog.setFont(font);
  const DialogBaseUnits units = DialogBaseUnitsOf(font);
  dialog.setFixedSize(DialogUnitsToPixelsX(dialogTemplate.cx, units), DialogUnitsToPixelsY(dialogTemplate.cy, units));
  return units;
}

BuiltControls BuildControls(QDialog& dialog, const DialogTemplate& dialogTemplate, const IconProvider& icons,
                            const DialogBaseUnits& units) {
  BuiltControls built;
  built.reserve(dialogTemplate.controls.size());
  auto* pCopy = new SelectionCopy(dialog);
  dialog.installEventFilter(pCopy);
  for (const DialogControl& control : dialogTemplate.controls) {
    QWidget* pWidget = MakeControl(dialog, control, icons);
    pWidget->setProperty(kControlIdProperty, control.nId);
    pWidget->setProperty(kControlIndexProperty, static_cast<int>(built.size()));
    pWidget->setGeometry(DialogUnitsToPixelsX(control.x, units), DialogUnitsToPixelsY(control.y, units),
                         DialogUnitsToPixelsX(control.cx, units), DialogUnitsToPixelsY(control.cy, units));
    // An icon control takes the size of its icon.
    if (control.kind == DialogControlKind::Icon) {
      auto* pLabel = static_cast<QLabel*>(pWidget);
      if (!pLabel->pixmap().isNull()) pLabel->resize(pLabel->pixmap().deviceIndependentSize().toSize());
    }
    if (TakesFocus(control))
      pWidget->setFocusPolicy(Has(control.dwStyle, WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    else if (control.kind == DialogControlKind::Edit)
      pWidget->setFocusPolicy(Qt::NoFocus);
    pWidget->setVisible(Has(control.dwStyle, WS_VISIBLE));
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) pCopy->Watch(pEdit);
    pWidget->installEventFilter(pCopy);
    built.emplace_back(&control, pWidget);
  }
  return built;
}

// The tab stops in the template's order, and each label's mnemonic; gives
// the first tab stop.
QWidget* LinkTabStops(const BuiltControls& built) {
  QWidget* pFirstTabStop = nullptr;
  QWidget* pPreviousTabStop = nullptr;
  for (std::size_t i = 0; i < built.size(); ++i) {
    const auto [pControl, pWidget] = built[i];
    if (TakesFocus(*pControl) && Has(pControl->dwStyle, WS_TABSTOP)) {
      if (pPreviousTabStop) QWidget::setTabOrder(pPreviousTabStop, pWidget);
      else pFirstTabStop = pWidget;
      pPreviousTabStop = pWidget;
    }
    // A label's mnemonic leads to the next control that can take the focus.
    if (pControl->kind == DialogControlKind::LeftText && !Has(pControl->dwStyle, SS_NOPREFIX) &&
        pControl->strText.find('&') != std::string_view::npos) {
      for (std::size_t j = i + 1; j < built.size(); ++j) {
        if (TakesFocus(*built[j].first)) {
          static_cast<FieldLabel*>(pWidget)->SetFocusTarget(built[j].second);
          static_cast<QLabel*>(pWidget)->setBuddy(built[j].second);
          break;
        }
      }
    }
  }
  return pFirstTabStop;
}

// Each field is named by the label beside it, with its unit, and that
// label is its buddy: a screen reader then hears what a reader sees. Screen
// readers say the label a field is labelled by before the field's own name,
// so the label's name carries the unit too.
void NameFields(const DialogTemplate& dialogTemplate, const BuiltControls& built) {
  std::vector<bool> bNamesItsField(built.size(), false);
  for (const FieldLabels& labels : LabelsOfFields(dialogTemplate)) {
    QWidget* pField = built[labels.nField].second;
    const QString strName = ToQString(FieldName(dialogTemplate, labels));
    pField->setAccessibleName(strName);
    if (!labels.label || bNamesItsField[*labels.label]) continue;
    bNamesItsField[*labels.label] = true;
    if (auto* pLabel = qobject_cast<QLabel*>(built[*labels.label].second)) {
      pLabel->setBuddy(pField);
      pLabel->setAccessibleName(strName);
    }
  }
}

}  // namespace

void BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate, const IconProvider& icons) {
  const DialogBaseUnits units = SetUpFrame(dialog, dialogTemplate);
  const BuiltControls built = BuildControls(dialog, dialogTemplate, icons, units);
  QWidget* pFirstTabStop = LinkTabStops(built);
  NameFields(dialogTemplate, built);
  if (pFirstTabStop) pFirstTabStop->setFocus();
}

void RelabelDialog(QDialog& dialog, const DialogTemplate& dialogTemplate) {
  BuiltControls built(dialogTemplate.controls.size());
  for (QWidget* pChild : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QVariant index = pChild->property(kControlIndexProperty);
    if (!index.isValid() || index.toInt() < 0 || index.toUInt() >= built.size()) continue;
    built[index.toUInt()] = {&dialogTemplate.controls[index.toUInt()], pChild};
  }
  for (const auto& [pControl, pWidget] : built) {
    if (pWidget == nullptr) return;
    if (pControl->kind != DialogControlKind::LeftText) continue;
    if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) pLabel->setText(ToQString(pControl->strText));
  }
  NameFields(dialogTemplate, built);
}

QWidget* GetDlgItem(const QDialog& dialog, int nId) {
  for (QWidget* pChild : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (pChild->property(kControlIdProperty).isValid() && GetDlgCtrlID(pChild) == nId) return pChild;
  return nullptr;
}

int GetDlgCtrlID(const QWidget* pControl) {
  if (!pControl) return 0;
  const QVariant id = pControl->property(kControlIdProperty);
  return id.isValid() ? id.toInt() : 0;
}

}  // namespace platform
