/*
 * Presents a help page shown in a QTextBrowser to assistive technology as a tree: the page, its
 * non-blank text blocks, and the links inside them. The tree is made on the first question about
 * children or focus, from the browser's document, and is thrown away when the browser's source
 * changes; until then the parts live in Qt's accessibility registry and are held here by id. Parts
 * and the text interface share one scale, cursor positions in the document, which the screen
 * rectangles are computed from. The factory has to be installed before Qt makes an interface for
 * the browser, because Qt keeps the first one it makes.
 */
#include "framework/qt/help_accessible.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>

namespace platform {
namespace {

// Qt's markers in a document's text: a frame's (or table's) start and end.
constexpr QChar kFrameStart(0xFDD0);
constexpr QChar kFrameEnd(0xFDD1);

// A part's text in one line: the markers gone, blanks as one.
QString PartText(const QString& strText) { return ReadableText(strText).simplified(); }

// One part of the page: a heading, a paragraph, a list item, or a link in
// one of them. It holds the range of the page's text it stands for.
class HelpPart : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // nStart and nEnd are cursor positions in the document, nEnd being the one after the last
  // character. The part keeps a reference to the page, so it must not outlive it; the page's
  // destructor sees to that through Clear.
  HelpPart(const CHelpPageAccessible& page, QAccessible::Role role, QString strName, int nStart, int nEnd)
      : m_page(page), m_role(role), m_strName(std::move(strName)), m_nStart(nStart), m_nEnd(nEnd) {}

  void SetParent(QAccessible::Id nParent) { m_nParent = nParent; }
  void AddChild(QAccessible::Id nChild) { m_children.push_back(nChild); }
  int Start() const { return m_nStart; }
  int End() const { return m_nEnd; }

  bool isValid() const override { return m_page.Browser() != nullptr; }
  // No QObject stands behind a part, so Qt can't find it through one; Build registers it for an id
  // instead.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return m_page.window(); }
  // Parent id 0 marks a block, whose parent is the page itself; a link carries the id of its
  // block. The const_cast is needed only because Qt's interface hands out non-const pointers.
  QAccessibleInterface* parent() const override {
    return m_nParent ? CHelpPageAccessible::Part(m_nParent) : const_cast<CHelpPageAccessible*>(&m_page);
  }
  int childCount() const override { return static_cast<int>(m_children.size()); }
  QAccessibleInterface* child(int nIndex) const override {
    return nIndex >= 0 && nIndex < childCount()
               ? CHelpPageAccessible::Part(m_children[static_cast<std::size_t>(nIndex)])
               : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* pChild) const override {
    for (std::size_t i = 0; i < m_children.size(); ++i)
      if (CHelpPageAccessible::Part(m_children[i]) == pChild) return static_cast<int>(i);
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (const QAccessible::Id nChild : m_children)
      if (QAccessibleInterface* pChild = CHelpPageAccessible::Part(nChild); pChild && pChild->rect().contains(x, y))
        return pChild;
    return nullptr;
  }
  QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_strName : QString(); }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return m_page.ScreenRect(m_nStart, m_nEnd); }
  QAccessible::Role role() const override { return m_role; }

  QAccessible::State state() const override {
    QAccessible::State state;
    state.readOnly = true;
    const QTextBrowser* pBrowser = m_page.Browser();
    if (m_role == QAccessible::Link) {
      state.focusable = true;
      state.linked = true;
      const QTextCursor cursor = pBrowser->textCursor();
      // Focus is the browser's own link marking: a selection that spans exactly this link.
      // focusChild uses the same test, so the two have to change together.
      state.focused =
          pBrowser->hasFocus() && cursor.selectionStart() == m_nStart && cursor.selectionEnd() == m_nEnd;
    }
    const QRect rcVisible(pBrowser->viewport()->mapToGlobal(QPoint(0, 0)), pBrowser->viewport()->size());
    state.offscreen = !rect().intersects(rcVisible);
    return state;
  }

  // Every part inherits the action interface, but only links offer it. The static_cast matters:
  // with two base classes the action part of the object has its own address, and a plain this
  // turned into void* would point at the wrong one.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ActionInterface && m_role == QAccessible::Link)
      return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // A link does what Enter on it does in the browser.
  QStringList actionNames() const override { return {pressAction()}; }
  // Selects the link, then sends Return, which the browser takes as following the selected link.
  // sendEvent handles the key before it returns, and if a new page loads, sourceChanged runs
  // Clear, which deletes this very part. So nothing after that call may touch a member.
  void doAction(const QString& strAction) override {
    if (strAction != pressAction()) return;
    QTextBrowser* pBrowser = m_page.Browser();
    QTextCursor cursor(pBrowser->document());
    cursor.setPosition(m_nStart);
    cursor.setPosition(m_nEnd, QTextCursor::KeepAnchor);
    pBrowser->setTextCursor(cursor);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(pBrowser, &press);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  const CHelpPageAccessible& m_page;
  QAccessible::Role m_role;
  QString m_strName;
  int m_nStart;
  int m_nEnd;
  QAccessible::Id m_nParent = 0;
  std::vector<QAccessible::Id> m_children;
};

// Unchecked cast: pass only interfaces whose ids Build made.
HelpPart* AsPart(QAccessibleInterface* pInterface) { return static_cast<HelpPart*>(pInterface); }

// The heading test comes first, so a heading that is also in a list counts as a heading.
QAccessible::Role BlockRole(const QTextBlock& block) {
  if (block.blockFormat().headingLevel() > 0) return QAccessible::Heading;
  if (block.textList()) return QAccessible::ListItem;
  return QAccessible::Paragraph;
}

// Tab and Shift+Tab mark the next link without a signal: once the browser
// has handled the key, the page is asked to tell of the link marked.
class LinkKeyWatcher final : public QObject {
 public:
  explicit LinkKeyWatcher(QTextBrowser* pBrowser) : QObject(pBrowser), m_pBrowser(pBrowser) {
    pBrowser->installEventFilter(this);
  }

  // The filter sees the key before the browser does, when the selection is still on the old link.
  // The queued call runs after the browser has moved it, and returning false lets the key through.
  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    if (pObject == m_pBrowser && pEvent->type() == QEvent::KeyPress) {
      const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
      if (nKey == Qt::Key_Tab || nKey == Qt::Key_Backtab)
        QMetaObject::invokeMethod(
            m_pBrowser,
            [pBrowser = m_pBrowser] {
              if (auto* pPage = dynamic_cast<CHelpPageAccessible*>(QAccessible::queryAccessibleInterface(pBrowser)))
                pPage->OnCursorMoved();
            },
            Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QTextBrowser* m_pBrowser;
};

// Returning nullptr leaves the object to Qt's other factories, so text browsers without the help
// page's name keep their usual interface.
QAccessibleInterface* HelpPageFactory(const QString& strClassName, QObject* pObject) {
  auto* pBrowser = qobject_cast<QTextBrowser*>(pObject);
  if (pBrowser && strClassName == QLatin1String("QTextBrowser") &&
      pBrowser->objectName() == QLatin1String(kHelpPageName))
    return new CHelpPageAccessible(pBrowser);
  return nullptr;
}

}  // namespace

// Swaps characters one for one and never adds or drops any, so offsets into the result still match
// document positions: "a", a paragraph separator and "b" stay three characters long. text(nStart,
// nEnd) relies on this.
QString ReadableText(const QString& strText) {
  QString strReadable = strText;
  for (QChar& c : strReadable)
    if (c == kFrameStart || c == kFrameEnd || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
      c = QLatin1Char('\n');
    else if (c == QChar::Nbsp)
      c = QLatin1Char(' ');
  return strReadable;
}

void InstallHelpPageAccessibility() {
  // A static local is initialised once, so repeated calls don't install the factory again.
  static const bool bInstalled = (QAccessible::installFactory(HelpPageFactory), true);
  (void)bInstalled;
}

CHelpPageAccessible::CHelpPageAccessible(QTextBrowser* pBrowser) : QAccessibleWidget(pBrowser, QAccessible::Document) {
  // The parts are made again for a new page when next asked for.
  const auto changed = [this] {
    Clear();
    QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reordered);
  };
  m_connections = {QObject::connect(pBrowser, &QTextBrowser::sourceChanged, pBrowser, changed),
                   QObject::connect(pBrowser, &QTextBrowser::cursorPositionChanged, pBrowser,
                                    [this] { OnCursorMoved(); })};
  m_pKeyWatcher = new LinkKeyWatcher(pBrowser);
}

// The connected lambdas hold this, and the browser can outlive the interface, so they are
// disconnected first. The parts refer back to the page and go before it does.
CHelpPageAccessible::~CHelpPageAccessible() {
  for (const QMetaObject::Connection& connection : m_connections) QObject::disconnect(connection);
  delete m_pKeyWatcher;
  Clear();
}

QTextBrowser* CHelpPageAccessible::Browser() const { return static_cast<QTextBrowser*>(widget()); }

void* CHelpPageAccessible::interface_cast(QAccessible::InterfaceType t) {
  if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(t);
}

// m_all holds blocks and links alike, so deleting through it frees each part once; the ids in
// m_blocks are among them and are only forgotten. It is const because the parts are a cache that
// const queries fill again.
void CHelpPageAccessible::Clear() const {
  for (const QAccessible::Id nId : m_all) QAccessible::deleteAccessibleInterface(nId);
  m_all.clear();
  m_blocks.clear();
  m_bBuilt = false;
}

void CHelpPageAccessible::Build() const {
  if (m_bBuilt) return;
  m_bBuilt = true;
  const auto make = [this](QAccessible::Role role, const QString& strName, int nStart, int nEnd) {
    auto* pPart = new HelpPart(*this, role, strName, nStart, nEnd);
    const QAccessible::Id nId = QAccessible::registerAccessibleInterface(pPart);
    m_all.push_back(nId);
    return nId;
  };
  // Blank blocks get no part, so a child index is not a block number. A block's length counts its
  // closing separator, hence the - 1: "Open" at position 10 has length 5 and the range 10 to 14.
  for (QTextBlock block = Browser()->document()->begin(); block.isValid(); block = block.next()) {
    const QString strText = PartText(block.text());
    if (strText.isEmpty()) continue;
    const QAccessible::Id nBlock = make(BlockRole(block), strText, block.position(), block.position() + block.length() - 1);
    m_blocks.push_back(nBlock);
    // Its links: runs of fragments with one target.
    QString strHref;
    int nLinkStart = 0;
    QString strLink;
    // Ends the open run, if there is one, at nEnd. A run with only blanks for text makes no part,
    // as it would have no name.
    const auto endLink = [&](int nEnd) {
      if (!strHref.isEmpty() && !PartText(strLink).isEmpty()) {
        const QAccessible::Id nLink = make(QAccessible::Link, PartText(strLink), nLinkStart, nEnd);
        AsPart(Part(nLink))->SetParent(nBlock);
        AsPart(Part(nBlock))->AddChild(nLink);
      }
      strHref.clear();
      strLink.clear();
    };
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      const QString strTarget = format.isAnchor() ? format.anchorHref() : QString();
      // Compares targets, not formats, so a link split by a bold word stays one part. In a block
      // at 20 reading "See setup now" with "setup" linked, fragments start at 20, 24 and 29: the
      // link opens at 24 and is closed at 29.
      if (strTarget != strHref) {
        endLink(fragment.position());
        strHref = strTarget;
        nLinkStart = fragment.position();
      }
      if (!strHref.isEmpty()) strLink += fragment.text();
    }
    // A link that reaches the end of the block has no later fragment to close it.
    endLink(block.position() + block.length() - 1);
  }
}

int CHelpPageAccessible::childCount() const {
  Build();
  return static_cast<int>(m_blocks.size());
}

QAccessibleInterface* CHelpPageAccessible::child(int nIndex) const {
  Build();
  return nIndex >= 0 && nIndex < childCount() ? Part(m_blocks[static_cast<std::size_t>(nIndex)]) : nullptr;
}

int CHelpPageAccessible::indexOfChild(const QAccessibleInterface* pChild) const {
  Build();
  for (std::size_t i = 0; i < m_blocks.size(); ++i)
    if (Part(m_blocks[i]) == pChild) return static_cast<int>(i);
  return -1;
}

// Gives the deepest part at the point: a link if one is there, otherwise its block.
QAccessibleInterface* CHelpPageAccessible::childAt(int x, int y) const {
  Build();
  for (const QAccessible::Id nId : m_blocks) {
    QAccessibleInterface* pBlock = Part(nId);
    if (!pBlock || !pBlock->rect().contains(x, y)) continue;
    QAccessibleInterface* pLink = pBlock->childAt(x, y);
    return pLink ? pLink : pBlock;
  }
  return nullptr;
}

QAccessibleInterface* CHelpPageAccessible::focusChild() const {
  Build();
  const QTextCursor cursor = Browser()->textCursor();
  if (!Browser()->hasFocus() || !cursor.hasSelection()) return nullptr;
  // Searches m_all because links are not in m_blocks, which holds only the page's direct children.
  for (const QAccessible::Id nId : m_all) {
    auto* pPart = AsPart(Part(nId));
    if (pPart->role() == QAccessible::Link && pPart->Start() == cursor.selectionStart() &&
        pPart->End() == cursor.selectionEnd())
      return pPart;
  }
  return nullptr;
}

QString CHelpPageAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) {
    const QString strTitle = Browser()->documentTitle();
    // A page without a title falls through to what QAccessibleWidget gives.
    if (!strTitle.isEmpty()) return strTitle;
  }
  // The whole page is the text interface's, never a name or a value.
  if (t == QAccessible::Value) return {};
  return QAccessibleWidget::text(t);
}

// Reached from the cursor signal and from the key watcher. A bare caret move, or a selection that
// isn't exactly one link, announces nothing.
void CHelpPageAccessible::OnCursorMoved() {
  if (!Browser()->hasFocus()) return;
  if (QAccessibleInterface* pLink = focusChild()) {
    QAccessibleEvent focus(pLink, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
}

// Positions are clamped because a part or a caller may name one the document doesn't have.
// cursorRect answers in viewport coordinates, so the result is moved to the screen at the end.
QRect CHelpPageAccessible::ScreenRect(int nStart, int nEnd) const {
  const QTextBrowser* pBrowser = Browser();
  QTextCursor cursor(pBrowser->document());
  cursor.setPosition(std::clamp(nStart, 0, characterCount()));
  const QRect rcStart = pBrowser->cursorRect(cursor);
  cursor.setPosition(std::clamp(nEnd, 0, characterCount()));
  const QRect rcEnd = pBrowser->cursorRect(cursor);
  // Uniting the two caret rectangles covers the text only on a single line. With the start at x
  // 300 on one line and the end at x 40 on the next, the union spans 40 to 300 and loses the text
  // on either side.
  QRect rc = rcStart | rcEnd;
  // Over more than one line: the lines' whole width.
  if (rcStart.top() != rcEnd.top()) rc = QRect(0, rc.top(), pBrowser->viewport()->width(), rc.height());
  return rc.translated(pBrowser->viewport()->mapToGlobal(QPoint(0, 0)));
}

void CHelpPageAccessible::selection(int nSelection, int* pnStart, int* pnEnd) const {
  const QTextCursor cursor = Browser()->textCursor();
  *pnStart = *pnEnd = 0;
  // The browser has at most one selection, number 0; for another number, or with nothing selected,
  // both ends stay 0.
  if (nSelection != 0 || !cursor.hasSelection()) return;
  *pnStart = cursor.selectionStart();
  *pnEnd = cursor.selectionEnd();
}

int CHelpPageAccessible::selectionCount() const { return Browser()->textCursor().hasSelection() ? 1 : 0; }

int CHelpPageAccessible::cursorPosition() const { return Browser()->textCursor().position(); }

QString CHelpPageAccessible::text(int nStart, int nEnd) const {
  const QString strText = ReadableText(Browser()->document()->toRawText());
  const int nCount = static_cast<int>(strText.size());
  // A negative or too large end means the end of the text. It is settled before the start, which
  // is clamped to it, so a reversed range such as 4 to 2 becomes 2 to 2 and gives an empty text.
  if (nEnd < 0 || nEnd > nCount) nEnd = nCount;
  nStart = std::clamp(nStart, 0, nEnd);
  return strText.mid(nStart, nEnd - nStart);
}

int CHelpPageAccessible::characterCount() const {
  // Qt counts the final paragraph separator, which even an empty document has, so that one gives 0
  // here. The result is also the last valid cursor position, which is why the clamps use it.
  return static_cast<int>(Browser()->document()->characterCount()) - 1;
}

QRect CHelpPageAccessible::characterRect(int nOffset) const { return ScreenRect(nOffset, nOffset + 1); }

int CHelpPageAccessible::offsetAtPoint(const QPoint& point) const {
  const QTextBrowser* pBrowser = Browser();
  return pBrowser->cursorForPosition(pBrowser->viewport()->mapFromGlobal(point)).position();
}

void CHelpPageAccessible::scrollToSubstring(int nStart, int) {
  QTextBrowser* pBrowser = Browser();
  QTextCursor cursor(pBrowser->document());
  cursor.setPosition(std::clamp(nStart, 0, characterCount()));
  pBrowser->verticalScrollBar()->setValue(pBrowser->verticalScrollBar()->value() + pBrowser->cursorRect(cursor).top());
}

QString CHelpPageAccessible::attributes(int nOffset, int* pnStart, int* pnEnd) const {
  *pnStart = nOffset;
  *pnEnd = nOffset + 1;
  return {};
}

}  // namespace platform
