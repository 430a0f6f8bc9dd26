#pragma once
/// What a screen reader finds in the sheet view: a document whose parts are
/// the title block with its cells, the input rows, the two results and the
/// plate sketch, each with its text as the sheet prints it.
///
/// The parts are drawn, not widgets, so they are accessible objects of their
/// own that belong to the view's interface. Qt makes that interface through
/// SheetAccessibleFactory, which the view installs once the application
/// exists: factories installed later are asked first, so Qt's own widget
/// factory does not answer for the view before it.

#include <QAccessibleWidget>
#include <QString>
#include <vector>

#include "sheet/sheet_hit_test.h"
#include "sheet/sheet_text.h"

class CKorvaneView;

/// Qt's factory for the view's interface.
QAccessibleInterface* SheetAccessibleFactory(const QString& strClassName, QObject* pObject);

class CSheetAccessible : public QAccessibleWidget {
 public:
  explicit CSheetAccessible(CKorvaneView* pView);
  ~CSheetAccessible() override;

  int childCount() const override;
  QAccessibleInterface* child(int nIndex) const override;
  int indexOfChild(const QAccessibleInterface* pChild) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;
  QString text(QAccessible::Text t) const override;

  /// After an edit: tells the accessibility layer which texts changed.
  void OnSheetChanged();
  /// The keyboard focus moved to region: tells the accessibility layer.
  void OnFocusRegion(SheetRegion region);

  // For the parts.
  CKorvaneView* View() const;
  const SheetTexts& Texts() const { return m_texts; }
  /// A page rectangle on the screen, as the view shows it now.
  QRect ScreenRect(const platform::RECT& rcPage) const;
  QAccessibleInterface* Part(QAccessible::Id id) const { return QAccessible::accessibleInterface(id); }

 private:
  /// The view's own widgets (scroll bars) after the parts; not the page it paints on.
  std::vector<QAccessibleInterface*> WidgetChildren() const;

  SheetTexts m_texts;
  std::vector<QAccessible::Id> m_parts;  // the view's children, in reading order
  std::vector<QAccessible::Id> m_all;    // every part, for deleting them
};
