#pragma once
/// The sheet in the main window: a scrolling view of the 8 x 11 inch page at
/// the screen's resolution, repainted whole from the document, which turns
/// the two Input commands and double-clicks on the sheet into edits.
///
/// With the keyboard focus, one part of the sheet has it too (the title
/// block, the input rows, the results or the plate sketch): Tab and the arrow keys move
/// between them, Enter opens the part's edit, and a frame shows which one on
/// the screen only; printing and the exports never draw it.

#include <QAbstractScrollArea>

#include "dib/dib.h"
#include "graphics/page_mapping.h"
#include "graphics/qt/painter_surface.h"
#include "sheet/sheet_hit_test.h"

class CKorvaneDoc;
class QPoint;
class QPrinter;

namespace platform {
class Surface;
}

class CKorvaneView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit CKorvaneView(CKorvaneDoc& doc, QWidget* pParent = nullptr);
  ~CKorvaneView() override;

  CKorvaneDoc* GetDocument() const { return m_pDocument; }

  /// Prepares the view for its document, at start-up and after New and
  /// Open: the scroll sizes, both pictures attached again, a whole repaint.
  virtual void OnInitialUpdate();

  /// The repaint on any surface whose mapping the caller has set.
  virtual void OnDraw(platform::Surface& dc);

  /// The mapping a repaint on screen uses now: the screen's resolution, the
  /// page origin moved by the scroll position.
  platform::PageMapping ScreenMapping() const;

  /// The scroll steps, in device pixels: a tenth of the page, and a tenth of that.
  QSize PageStep() const;
  QSize LineStep() const;
  /// The whole page in device pixels.
  QSize TotalSize() const;
  /// The whole page with the view's frame and scroll bars.
  QSize sizeHint() const override;

  // Printing: one page, the same sheet as on screen.
  /// File Print: the print dialog, then the page; bDirect prints at once
  /// with the printer's settings as they are.
  void OnFilePrint(QPrinter& printer, bool bDirect = false);
  /// File Print Preview: the page as the printer will have it, until closed.
  void OnFilePrintPreview(QPrinter& printer);
  /// Whether to print: the print dialog's answer, or yes when bDirect.
  virtual bool OnPreparePrinting(QPrinter& printer, bool bDirect);
  /// Draws the page with its origin at the top-left of the printable area;
  /// false, with a message, when the printer cannot be drawn on.
  bool OnPrint(QPrinter& printer);

  /// The document has changed: the sheet is drawn again, and Updated tells
  /// whoever reads it (the accessibility layer among them).
  void OnUpdate();

  /// Edit Undo and Redo: the document's last edit taken back or done again.
  void OnEditUndo();
  void OnEditRedo();

 Q_SIGNALS:
  /// After OnUpdate: the document has changed, and what the commands offer with it.
  void Updated();
  /// The part with the focus has changed, or the view has taken the focus:
  /// sent once the window system's own focus change has gone out, so that a
  /// screen reader hears of the part after the view.
  void FocusRegionChanged();

 public:

  /// The part of the sheet with the keyboard focus (while the view has it).
  SheetRegion FocusRegion() const { return m_focusRegion; }
  /// Gives region the focus, scrolled into view.
  void SetFocusRegion(SheetRegion region);
  /// The frame round the focused part, in viewport pixels.
  QRect FocusFrame() const;

  // The edits: each returns once its dialog has closed.
  void OnInputProjectInfo();
  void OnInputPlate();
  /// Switches the document between US and metric units, one edit.
  void OnInputMetric();
  /// A double-click at ptClient (viewport pixels): opens what the sheet shows there.
  void OnLButtonDblClk(QPoint ptClient);

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void keyPressEvent(QKeyEvent* pEvent) override;
  void focusInEvent(QFocusEvent* pEvent) override;
  void focusOutEvent(QFocusEvent* pEvent) override;
  bool focusNextPrevChild(bool bNext) override;

 private:
  void UpdateBars();
  void OnScrollAction(Qt::Orientation orientation, int nAction);
  /// Every part of the sheet is drawn again, as after an edit.
  void InvalidateSheet();
  /// The next or previous part; false at the last or the first.
  bool MoveFocusRegion(bool bNext);
  void ChangeFocusRegion(SheetRegion region, bool bScroll);
  void ScrollIntoView(const QRect& rc);
  void SayFocusRegion();

  CKorvaneDoc* m_pDocument;
  CDib m_dibLogo;
  CDib m_dibFormulation;
  // The pictures decoded once, not at every repaint; keyed by the resource
  // memory, so attaching them again finds the same images.
  platform::DibImageCache m_imageCache;
  SheetRegion m_focusRegion = SheetRegion::TitleBlock;
  bool m_bFocusRegionToSay = false;
};
