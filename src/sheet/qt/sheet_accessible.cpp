/*
 * Presents the drawn calculation sheet to assistive technology as a tree of parts, though the view
 * paints the sheet itself and has no widgets for them. Installing the factory lets Qt build a
 * CSheetAccessible for a view; its constructor registers the regions, the texts inside them and a
 * hidden announcement part. The parts keep no text of their own: they describe the document afresh
 * when asked, while the sheet keeps the last description to compare with the next. The view's
 * Updated signal leads to that comparison and to change events, and its FocusRegionChanged signal
 * to a focus event. An announcement falls due after a change and is spoken from whichever comes
 * first, a queued check or the next focus event.
 */
#include "sheet/qt/sheet_accessible.h"

#include <QApplication>
#include <optional>

#include "model/korvane_doc.h"
#include "sheet/input_blocks.h"
#include "sheet/qt/korvane_view.h"
#include "text/qt/qt_text.h"

using platform::ToQString;

namespace {

// TitleBlock, Inputs and Results hold the Cell, Row and Line parts; Sketch and Announcement have
// no children.
enum class Kind { TitleBlock, Cell, Inputs, Row, Results, Line, Sketch, Announcement };

// A part's lines in one text, one line each, as a reader says a paragraph.
template <typename Items, typename Text>
QString Lines(const Items& items, Text text) {
  QStringList lines;
  for (const auto& item : items) lines << ToQString(text(item));
  return lines.join(QLatin1Char('\n'));
}

// One part of the sheet: a region, or a text within one. It reads the
// document whenever it is asked, so it never says what the sheet no longer
// shows.
class SheetPart : public QAccessibleInterface {
 public:
  // nIndex is the position in the SheetTexts list of a Cell, Row or Line, and -1 for the other
  // kinds, which must not reach the indexed lookups in Text and rect.
  SheetPart(CSheetAccessible& sheet, Kind kind, int nIndex) : m_sheet(sheet), m_kind(kind), m_nIndex(nIndex) {}

  void SetParent(QAccessible::Id nParent) { m_nParent = nParent; }
  void AddChild(QAccessible::Id nChild) { m_children.push_back(nChild); }

  bool isValid() const override { return m_sheet.View() != nullptr; }
  // With no QObject behind a part, Qt cannot find it through one. That is why the sheet registers
  // the parts by hand and its events name the interface instead of an object.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return m_sheet.window(); }

  // A parent id of 0 stands for the sheet itself; other ids are looked up at each call, so no
  // pointer to another part is held.
  QAccessibleInterface* parent() const override { return m_nParent ? m_sheet.Part(m_nParent) : &m_sheet; }
  int childCount() const override { return static_cast<int>(m_children.size()); }
  QAccessibleInterface* child(int nIndex) const override {
    return nIndex >= 0 && nIndex < childCount() ? m_sheet.Part(m_children[static_cast<std::size_t>(nIndex)]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* pChild) const override {
    for (std::size_t i = 0; i < m_children.size(); ++i)
      if (m_sheet.Part(m_children[i]) == pChild) return static_cast<int>(i);
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (const QAccessible::Id nChild : m_children)
      if (QAccessibleInterface* pChild = m_sheet.Part(nChild); pChild && pChild->rect().contains(x, y)) return pChild;
    return nullptr;
  }

  QString text(QAccessible::Text t) const override {
    const SheetTexts texts = DescribeSheet(*m_sheet.View()->GetDocument());
    return Text(texts, t);
  }
  // Ignored, in keeping with the readOnly state: edits go through the view's dialogs.
  void setText(QAccessible::Text, const QString&) override {}

  // The texts come in as an argument so that OnSheetChanged can put the same question to a part
  // with the old and the new description. A kind without an entry for t, such as a Row asked for
  // its Description, gives an empty string.
  QString Text(const SheetTexts& texts, QAccessible::Text t) const {
    const auto at = [this](const auto& items) -> const auto& { return items.at(static_cast<std::size_t>(m_nIndex)); };
    switch (t) {
      case QAccessible::Name:
        switch (m_kind) {
          case Kind::TitleBlock: return QStringLiteral("Title block");
          case Kind::Cell: return ToQString(at(texts.titleBlock).Text());
          case Kind::Inputs: return QStringLiteral("Input");
          case Kind::Row: return ToQString(at(texts.inputs).Text());
          case Kind::Results: return QStringLiteral("Results");
          case Kind::Line: return ToQString(at(texts.results).strText);
          case Kind::Sketch: return QStringLiteral("Plate sketch");
          // This name does not depend on texts, so the comparison in OnSheetChanged finds it equal
          // on both sides; its change event is sent separately there.
          case Kind::Announcement: return m_sheet.Announcement();
        }
        break;
      // What a focused part says after its name: its text, as the sheet prints it.
      case QAccessible::Description:
        switch (m_kind) {
          case Kind::TitleBlock: return Lines(texts.titleBlock, [](const SheetCell& cell) { return cell.Text(); });
          case Kind::Cell: return ToQString(at(texts.titleBlock).strWhat);
          case Kind::Inputs: return Lines(texts.inputs, [](const SheetRow& row) { return row.Text(); });
          case Kind::Results: return Lines(texts.results, [](const SheetLine& line) { return line.strText; });
          case Kind::Sketch: {
            QStringList labels;
            for (const std::string& strLabel : texts.sketch) labels << ToQString(strLabel);
            return labels.join(QStringLiteral(", "));
          }
          default: break;
        }
        break;
      case QAccessible::Help:
        // Uses the same test as the view's Enter key, so the hint names the dialog that Enter
        // opens. Parts that are not regions get no hint.
        if (const std::optional<SheetRegion> region = Region())
          return OpensProjectInfo(*region) ? QStringLiteral("Enter edits the project information.")
                                           : QStringLiteral("Enter edits the plate.");
        break;
      default:
        break;
    }
    return {};
  }

  // Worked out at each call, because scrolling moves the parts on the screen without changing the
  // document.
  QRect rect() const override {
    const SheetTexts texts = DescribeSheet(*m_sheet.View()->GetDocument());
    switch (m_kind) {
      case Kind::Cell: return m_sheet.ScreenRect(texts.titleBlock.at(static_cast<std::size_t>(m_nIndex)).rcPage);
      case Kind::Row: return m_sheet.ScreenRect(texts.inputs.at(static_cast<std::size_t>(m_nIndex)).rcPage);
      case Kind::Line: return m_sheet.ScreenRect(texts.results.at(static_cast<std::size_t>(m_nIndex)).rcPage);
      case Kind::Results: {
        // Starts as a null rectangle, which a union ignores, so the result is just the box round
        // the lines, or null when there are none.
        QRect rc;
        for (const SheetLine& line : texts.results) rc |= m_sheet.ScreenRect(line.rcPage);
        return rc;
      }
      // Region() has a value for these three kinds, so it can be dereferenced unchecked. A sketch
      // without a rectangle is passed on as an all-zero RECT.
      case Kind::TitleBlock:
      case Kind::Inputs:
      case Kind::Sketch:
        // The parts as every repaint lays them out.
        return m_sheet.ScreenRect(SheetRegionRect(*Region(), kBlockRow, texts.rcSketch.value_or(platform::RECT{})));
      case Kind::Announcement:
        break;
    }
    return {};
  }

  QAccessible::Role role() const override {
    switch (m_kind) {
      case Kind::TitleBlock:
      case Kind::Inputs:
      case Kind::Results:
        return QAccessible::Section;
      case Kind::Sketch:
        return QAccessible::Graphic;
      case Kind::Announcement:
        return QAccessible::Notification;
      case Kind::Cell:
      case Kind::Row:
      case Kind::Line:
        return QAccessible::StaticText;
    }
    return QAccessible::NoRole;
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    const CKorvaneView* pView = m_sheet.View();
    state.readOnly = true;
    // Leaves early: the announcement is there to be spoken, not found on the page, and has neither
    // a region nor a rectangle for the tests below.
    if (m_kind == Kind::Announcement) {
      state.invisible = true;
      return state;
    }
    if (const std::optional<SheetRegion> region = Region()) {
      state.focusable = true;
      // Both conditions matter: the view remembers its region while another widget has the focus.
      state.focused = pView->hasFocus() && pView->FocusRegion() == *region;
    }
    const QRect rcVisible(pView->viewport()->mapToGlobal(QPoint(0, 0)), pView->viewport()->size());
    // A part only partly scrolled out still meets the viewport and does not count as offscreen.
    state.offscreen = !rect().intersects(rcVisible);
    return state;
  }

  /// The region the keyboard can give the focus to, if this part is one.
  std::optional<SheetRegion> Region() const {
    switch (m_kind) {
      case Kind::TitleBlock: return SheetRegion::TitleBlock;
      case Kind::Inputs: return SheetRegion::InputRows;
      case Kind::Results: return SheetRegion::Results;
      case Kind::Sketch: return SheetRegion::PlateSketch;
      // Cells, rows, lines and the announcement can be read but not focused. Their empty optional
      // differs from every region, so focusChild and OnFocusRegion pass over them.
      default: return std::nullopt;
    }
  }

 private:
  // A plain reference is enough because the sheet's destructor deletes its parts.
  CSheetAccessible& m_sheet;
  Kind m_kind;
  int m_nIndex;
  QAccessible::Id m_nParent = 0;
  std::vector<QAccessible::Id> m_children;
};

// The cast is unchecked, so pass only interfaces registered by the sheet's constructor, never one
// from WidgetChildren. Null stays null.
SheetPart* AsPart(QAccessibleInterface* pInterface) { return static_cast<SheetPart*>(pInterface); }

}  // namespace

// Returning null for another class leaves the object to Qt's other factories.
QAccessibleInterface* SheetAccessibleFactory(const QString& strClassName, QObject* pObject) {
  if (strClassName == QLatin1String("CKorvaneView") && pObject && pObject->isWidgetType())
    return new CSheetAccessible(static_cast<CKorvaneView*>(pObject));
  return nullptr;
}

void InstallSheetAccessibility() {
  // The comma expression gives the void call a value to initialise the static with, so the factory
  // is installed once however often this is called.
  static const bool bInstalled = (QAccessible::installFactory(SheetAccessibleFactory), true);
  (void)bInstalled;
}

CSheetAccessible::CSheetAccessible(CKorvaneView* pView) : QAccessibleWidget(pView, QAccessible::Document) {
  // The baseline for the first OnSheetChanged.
  m_texts = DescribeSheet(*pView->GetDocument());
  // A parent has to be made before its children, which need its id. With nParent 0 the part goes
  // into m_parts, directly under the sheet; a cell made with nTitleBlock is added to the title
  // block instead. Both go into m_all, which serves change events and clean-up.
  const auto make = [this](Kind kind, int nIndex, QAccessible::Id nParent) {
    auto* pPart = new SheetPart(*this, kind, nIndex);
    pPart->SetParent(nParent);
    // Registering hands the interface to Qt's cache, which is why the destructor deletes parts by
    // id and not by pointer.
    const QAccessible::Id nId = QAccessible::registerAccessibleInterface(pPart);
    m_all.push_back(nId);
    if (nParent) AsPart(Part(nParent))->AddChild(nId);
    else m_parts.push_back(nId);
    return nId;
  };
  const QAccessible::Id nTitleBlock = make(Kind::TitleBlock, -1, 0);
  for (std::size_t i = 0; i < m_texts.titleBlock.size(); ++i) make(Kind::Cell, static_cast<int>(i), nTitleBlock);
  const QAccessible::Id nInputs = make(Kind::Inputs, -1, 0);
  for (std::size_t i = 0; i < m_texts.inputs.size(); ++i) make(Kind::Row, static_cast<int>(i), nInputs);
  const QAccessible::Id nResults = make(Kind::Results, -1, 0);
  for (std::size_t i = 0; i < m_texts.results.size(); ++i) make(Kind::Line, static_cast<int>(i), nResults);
  make(Kind::Sketch, -1, 0);
  m_nAnnouncement = make(Kind::Announcement, -1, 0);
  // The view outlives its interface, which Qt deletes when the view goes;
  // the connections go with the interface.
  m_connections = {QObject::connect(pView, &CKorvaneView::Updated, pView, [this] { OnSheetChanged(); }),
                   QObject::connect(pView, &CKorvaneView::FocusRegionChanged, pView, [this] { OnFocusRegion(); })};
}

// The parts go with the view's interface; one the cache has removed already
// (at the end of the program) is not there to remove twice.
CSheetAccessible::~CSheetAccessible() {
  // The lambdas capture this, but their context object is the view, so Qt would still call them
  // after this object had gone.
  for (const QMetaObject::Connection& connection : m_connections) QObject::disconnect(connection);
  for (const QAccessible::Id nId : m_all) QAccessible::deleteAccessibleInterface(nId);
}

CKorvaneView* CSheetAccessible::View() const { return static_cast<CKorvaneView*>(widget()); }

// The base class is named explicitly in these calls: the overrides of childCount and child call
// this method, and a virtual call would recurse without end.
std::vector<QAccessibleInterface*> CSheetAccessible::WidgetChildren() const {
  std::vector<QAccessibleInterface*> children;
  for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
    QAccessibleInterface* pChild = QAccessibleWidget::child(i);
    // The page the view paints on: its parts stand in for it.
    if (pChild && pChild->object() != View()->viewport()) children.push_back(pChild);
  }
  return children;
}

int CSheetAccessible::childCount() const {
  return static_cast<int>(m_parts.size() + WidgetChildren().size());
}

// The parts are numbered first, then the remaining widgets. The constructor makes five top-level
// parts, so index 5 is the first widget and an index past the last widget gives null.
QAccessibleInterface* CSheetAccessible::child(int nIndex) const {
  if (nIndex < 0) return nullptr;
  const auto n = static_cast<std::size_t>(nIndex);
  if (n < m_parts.size()) return Part(m_parts[n]);
  const std::vector<QAccessibleInterface*> widgets = WidgetChildren();
  return n - m_parts.size() < widgets.size() ? widgets[n - m_parts.size()] : nullptr;
}

// Searches through child, so the numbering agrees with it by construction.
int CSheetAccessible::indexOfChild(const QAccessibleInterface* pChild) const {
  for (int i = 0; i < childCount(); ++i)
    if (child(i) == pChild) return i;
  return -1;
}

// Widgets are asked first because ScreenRect does not clip to the viewport, so a part's rectangle
// can reach under a scroll bar. Among the parts the innermost hit wins: a cell before its title
// block.
QAccessibleInterface* CSheetAccessible::childAt(int x, int y) const {
  for (const QAccessibleInterface* pWidget : WidgetChildren())
    if (pWidget->rect().contains(x, y)) return const_cast<QAccessibleInterface*>(pWidget);
  for (const QAccessible::Id nId : m_parts) {
    QAccessibleInterface* pPart = Part(nId);
    if (!pPart || !pPart->rect().contains(x, y)) continue;
    QAccessibleInterface* pInner = pPart->childAt(x, y);
    return pInner ? pInner : pPart;
  }
  return nullptr;
}

// With the focus on the view itself, the part for its current region is the answer; otherwise the
// base class looks among the widgets.
QAccessibleInterface* CSheetAccessible::focusChild() const {
  if (!View()->hasFocus()) return QAccessibleWidget::focusChild();
  for (const QAccessible::Id nId : m_parts)
    if (AsPart(Part(nId))->Region() == View()->FocusRegion()) return Part(nId);
  return nullptr;
}

QString CSheetAccessible::text(QAccessible::Text t) const {
  // The defaults apply only while the view has no accessible name or description set.
  if (t == QAccessible::Name && View()->accessibleName().isEmpty()) return QStringLiteral("Calculation sheet");
  if (t == QAccessible::Description && View()->accessibleDescription().isEmpty())
    return QString::fromStdString(View()->GetDocument()->GetTitle());
  return QAccessibleWidget::text(t);
}

QRect CSheetAccessible::ScreenRect(const platform::RECT& rcPage) const {
  const platform::RECT rc = View()->ScreenMapping().LPtoDP(rcPage);
  // QRect's corner constructor includes its second point, whereas a RECT ends before right and
  // bottom: left 10 and right 20 become pixels 10 to 19, a width of 10.
  const QRect rcClient = QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1)).normalized();
  return rcClient.translated(View()->viewport()->mapToGlobal(QPoint(0, 0)));
}

void CSheetAccessible::OnSheetChanged() {
  const SheetTexts texts = DescribeSheet(*View()->GetDocument());
  // A region's description gathers its children's texts, so one edited input row sends a name
  // change for the row and a description change for Inputs.
  for (const QAccessible::Id nId : m_all) {
    QAccessibleInterface* pPart = Part(nId);
    if (!pPart) continue;
    for (const auto& [t, event] : {std::pair{QAccessible::Name, QAccessible::NameChanged},
                                  std::pair{QAccessible::Description, QAccessible::DescriptionChanged}}) {
      if (AsPart(pPart)->Text(texts, t) == AsPart(pPart)->Text(m_texts, t)) continue;
      QAccessibleEvent changed(pPart, event);
      QAccessible::updateAccessibility(&changed);
    }
  }

  // The cells that changed, then the results whenever the plate did: what a
  // reader looking at the sheet would see change.
  QStringList said;
  for (std::size_t i = 0; i < texts.titleBlock.size() && i < m_texts.titleBlock.size(); ++i)
    if (texts.titleBlock[i].Text() != m_texts.titleBlock[i].Text()) said << ToQString(texts.titleBlock[i].Text());
  // Differing counts settle the question at once and keep the loops below from running, so m_texts
  // is indexed only where both lists have the same length.
  bool bPlateChanged = texts.results.size() != m_texts.results.size() || texts.inputs.size() != m_texts.inputs.size();
  for (std::size_t i = 0; !bPlateChanged && i < texts.inputs.size(); ++i)
    bPlateChanged = texts.inputs[i].Text() != m_texts.inputs[i].Text();
  for (std::size_t i = 0; !bPlateChanged && i < texts.results.size(); ++i)
    bPlateChanged = texts.results[i].strText != m_texts.results[i].strText;
  // A plate change reads out the whole of the results, including lines that stayed the same; a
  // change to the title block alone reads out just the changed cells.
  if (bPlateChanged)
    for (const SheetLine& line : texts.results) said << ToQString(line.strText);
  // Replaced only after the last comparison, and before the early return, so that the next change
  // is measured against this one.
  m_texts = texts;
  if (said.isEmpty()) return;
  m_strAnnouncement = said.join(QLatin1Char('\n'));
  QAccessibleEvent changed(Part(m_nAnnouncement), QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
  // Said once the focus is back in the sheet and told, after a dialog or a
  // menu too: a screen reader saying where the focus went would cut the
  // news short. A part's focus still to be told goes first.
  m_bAnnouncementDue = true;
  // The queued call captures the view and not this, since the interface may be gone when it runs.
  // As the context object, the view also cancels the call if it is destroyed first.
  CKorvaneView* pView = View();
  QMetaObject::invokeMethod(
      pView,
      [pView] {
        auto* pSheet = dynamic_cast<CSheetAccessible*>(QAccessible::queryAccessibleInterface(pView));
        // If a condition fails, the flag stays set and OnFocusRegion speaks the news later. If a
        // focus event queued earlier has already done so, the flag is clear and nothing is said
        // twice.
        if (pSheet && pSheet->m_bAnnouncementDue && pView->hasFocus() && pView->isActiveWindow() &&
            !QApplication::activePopupWidget() && !QApplication::activeModalWidget())
          pSheet->Announce();
      },
      Qt::QueuedConnection);
}

void CSheetAccessible::Announce() {
  // Cleared before the event goes out, so whichever caller gets here first uses up the
  // announcement.
  m_bAnnouncementDue = false;
  QAccessibleEvent shown(Part(m_nAnnouncement), QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

void CSheetAccessible::OnFocusRegion() {
  for (const QAccessible::Id nId : m_parts) {
    if (AsPart(Part(nId))->Region() != View()->FocusRegion()) continue;
    QAccessibleEvent focus(Part(nId), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
  // Comes after the focus event, so that the reader names the part first and then reads the news.
  if (m_bAnnouncementDue) Announce();
}
