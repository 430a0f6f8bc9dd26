#pragma once
/// What a screen reader finds in the help window's page, as a browser gives
/// it a page: a document of headings, paragraphs and list items, each with
/// its text, and the links in them as links; the link Tab moves to is told as
/// the focus, so that a reader hears it.
///
/// Qt's own interface for a text browser is one text of the whole page, read
/// from its top whenever it gets the focus, with the markers Qt keeps for its
/// tables. The page's parts here are accessible objects of their own that
/// belong to the browser's interface, made again whenever the page changes.

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <vector>

class QTextBrowser;

namespace platform {

/// The name that marks a text browser as a help page.
inline constexpr const char* kHelpPageName = "helpPage";

/// A page's text as a reader gets it: Qt's markers of frames and tables and
/// its paragraph and line separators made line ends, one for one, so that
/// offsets stay the document's; the replacement character for pictures left.
QString ReadableText(const QString& strText);

/// Installs the factory that makes the interface of every text browser named
/// kHelpPageName, once; call it after the application is made.
void InstallHelpPageAccessibility();

/// The page: its parts as children, and its whole text (Qt's markers made
/// line ends) for a reader that reads the line at the cursor.
class CHelpPageAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit CHelpPageAccessible(QTextBrowser* pBrowser);
  ~CHelpPageAccessible() override;

  void* interface_cast(QAccessible::InterfaceType t) override;
  void selection(int nSelection, int* pnStart, int* pnEnd) const override;
  int selectionCount() const override;
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override;
  void setCursorPosition(int) override {}
  QString text(int nStart, int nEnd) const override;
  int characterCount() const override;
  QRect characterRect(int nOffset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int nStart, int nEnd) override;
  QString attributes(int nOffset, int* pnStart, int* pnEnd) const override;

  int childCount() const override;
  QAccessibleInterface* child(int nIndex) const override;
  int indexOfChild(const QAccessibleInterface* pChild) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;
  QString text(QAccessible::Text t) const override;

  QTextBrowser* Browser() const;
  /// The part with this id, while the page that made it is shown.
  static QAccessibleInterface* Part(QAccessible::Id nId) { return QAccessible::accessibleInterface(nId); }
  /// Where the page's text from nStart to nEnd is on the screen.
  QRect ScreenRect(int nStart, int nEnd) const;
  /// The browser's cursor may be on a link now: if so, it has the focus.
  void OnCursorMoved();

 private:
  /// The parts for the page shown now, those of the page before deleted.
  void Build() const;
  void Clear() const;

  // Made on first use after a change of page.
  mutable bool m_bBuilt = false;
  mutable std::vector<QAccessible::Id> m_blocks;  // the page's children, in reading order
  mutable std::vector<QAccessible::Id> m_all;     // every part, links too
  std::vector<QMetaObject::Connection> m_connections;
  QPointer<QObject> m_pKeyWatcher;  // the browser's child, gone with it
};

}  // namespace platform
