#pragma once
/// Makes a QDialog from a dialog template: the frame, the face, and every
/// control placed in dialog units, with the template's tab order.

#include <QFont>
#include <QPixmap>
#include <functional>

#include "framework/dialog_units.h"
#include "res/dialog_templates.h"

class QDialog;
class QWidget;

namespace platform {

/// The picture of an icon resource, or a null pixmap if there is none.
using IconProvider = std::function<QPixmap(int nId)>;

/// The installed face that stands in for a template's face, at the
/// template's point size on a screen of nDpi dots per inch.
QFont DialogFont(const DialogTemplate& dialogTemplate, int nDpi);

/// The base units of a face, from its average letter width and cell height.
DialogBaseUnits DialogBaseUnitsOf(const QFont& font);

/// Gives an empty dialog the template's caption, face, fixed size and
/// controls; the first tab stop takes the focus. Icon controls show what
/// icons gives for their number.
void BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate, const IconProvider& icons = {});

/// Gives a built dialog the texts and the fields' names of dialogTemplate,
/// a template with the same controls in the same places.
void RelabelDialog(QDialog& dialog, const DialogTemplate& dialogTemplate);

/// The control numbered nId of a built dialog, nullptr if it has none.
QWidget* GetDlgItem(const QDialog& dialog, int nId);

/// The number of a built dialog's control, 0 for any other widget.
int GetDlgCtrlID(const QWidget* pControl);

}  // namespace platform
