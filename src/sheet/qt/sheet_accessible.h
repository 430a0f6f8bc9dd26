#pragma once
/// What a screen reader finds in the sheet view: a document whose parts are
/// the title block with its cells, the input rows, the two results and the
/// plate sketch, each with its text as the sheet prints it, and a
/// notification that says what an edit changed.
///
/// The parts are drawn, not widgets, so they are accessible objects of their
/// own that belong to the view's interface. Qt makes that interface through
/// SheetAccessibleFactory, which InstallSheetAccessibility installs once the
/// application exists: factories installed later are asked first, so Qt's
/// own widget factory does not answer for the view before it. The interface
/// follows the view through its signals; the view knows nothing of it.

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QString>
#include <vector>

#include "sheet/sheet_hit_test.h"
#include "sheet/sheet_text.h"

class CKorvaneView;

/// Qt's factory for the view's interface.
QAccessibleInterface* SheetAccessibleFactory(const QString& strClassName, QObject* pObject);
/// Installs the factory, once; call it after the application is made.
void InstallSheetAccessibility();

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

  /// After an edit: tells the accessibility layer which texts changed, and
  /// says the new results (and the changed cells of the title block) once
  /// the focus is back in the sheet.
  void OnSheetChanged();
  /// The keyboard focus moved to a part: tells the accessibility layer, then
  /// what an edit changed, if that is still to be said.
  void OnFocusRegion();

  /// What the notification says now: the last edit's changes.
  const QString& Announcement() const { return m_strAnnouncement; }

  // For the parts.
  CKorvaneView* View() const;
  const SheetTexts& Texts() const { return m_texts; }
  /// A page rectangle on the screen, as the view shows it now.
  QRect ScreenRect(const platform::RECT& rcPage) const;
  QAccessibleInterface* Part(QAccessible::Id id) const { return QAccessible::accessibleInterface(id); }

 private:
  /// The view's own widgets (scroll bars) after the parts; not the page it paints on.
  std::vector<QAccessibleInterface*> WidgetChildren() const;
  /// The notification shown, so that a screen reader says it.
  void Announce();

  SheetTexts m_texts;
  std::vector<QAccessible::Id> m_parts;  // the view's children, in reading order
  std::vector<QAccessible::Id> m_all;    // every part, for deleting them
  QAccessible::Id m_nAnnouncement = 0;
  QString m_strAnnouncement;
  bool m_bAnnouncementDue = false;  // said when the focus is back in the sheet
  std::vector<QMetaObject::Connection> m_connections;
};
