#include "sheet/qt/korvane_view.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>

#include "dialogs/plate_input_dlg.h"
#include "dialogs/project_info_dlg.h"
#include "model/korvane_doc.h"
#include "framework/message.h"
#include "framework/qt/message_box.h"
#include "framework/qt/tool_bar_names.h"
#include "model/document_fields.h"
#include "model/document_file.h"
#include "model/edit_rules.h"
#include "text/qt/qt_text.h"
#include "res/dialog_templates.h"
#include "res/resource_ids.h"
#include "res/string_table.h"
#include "sheet/sheet_hit_test.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_repaint.h"
#include "sheet/sheet_state.h"

using platform::ToQString;

namespace {

// The Project Information dialog's member for each of its fields; the
// document's side, and which the edit takes back, are the core's
// (model/document_fields.h).
struct ProjectField {
  int nId;
  std::string CProjectInfoDlg::*pDlg;
};
constexpr ProjectField kProjectFields[] = {
    {IDC_COMPANY, &CProjectInfoDlg::m_strCompany}, {IDC_COMPANY2, &CProjectInfoDlg::m_strCompany2},
    {IDC_CLIENT, &CProjectInfoDlg::m_strClient},   {IDC_PROJECT, &CProjectInfoDlg::m_strProject},
    {IDC_TASK, &CProjectInfoDlg::m_strTask},       {IDC_PROJECT_NO, &CProjectInfoDlg::m_strProjectNo},
    {IDC_ENGINEER, &CProjectInfoDlg::m_strEngineer},
};

std::string CKorvaneDoc::*DocumentText(int nId) { return DocumentFieldOf(nId)->pText; }

}  // namespace

CKorvaneView::CKorvaneView(CKorvaneDoc& doc, QWidget* pParent) : QAbstractScrollArea(pParent), m_pDocument(&doc) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  // The thumb shows how much of the page is in view, as a scroll bar's
  // page does; a click beside it moves by the sheet's own page step.
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int nAction) { OnScrollAction(Qt::Horizontal, nAction); });
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int nAction) { OnScrollAction(Qt::Vertical, nAction); });
  UpdateBars();
}

CKorvaneView::~CKorvaneView() = default;

void CKorvaneView::OnInitialUpdate() {
  UpdateBars();
  AttachSheetPictures(m_dibLogo, m_dibFormulation);
  OnUpdate();
}

void CKorvaneView::OnUpdate() {
  InvalidateSheet();
  Q_EMIT Updated();
}

void CKorvaneView::OnEditUndo() {
  if (GetDocument()->Undo()) OnUpdate();
}

void CKorvaneView::OnEditRedo() {
  if (GetDocument()->Redo()) OnUpdate();
}

void CKorvaneView::OnDraw(platform::Surface& dc) { DrawSheet(dc, *GetDocument(), m_dibLogo, m_dibFormulation); }

platform::PageMapping CKorvaneView::ScreenMapping() const {
  return platform::PageMapping{static_cast<double>(viewport()->logicalDpiX()),
                               static_cast<double>(viewport()->logicalDpiY()), horizontalScrollBar()->value(),
                               verticalScrollBar()->value()};
}

QSize CKorvaneView::TotalSize() const {
  platform::PageMapping mapping = ScreenMapping();
  mapping.nOffsetX = mapping.nOffsetY = 0;
  const platform::POINT corner = mapping.LPtoDP(platform::POINT{kSheetWidth, -kSheetHeight});
  return QSize(corner.x, corner.y);
}

QSize CKorvaneView::sizeHint() const {
  const int nBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return TotalSize() + QSize(2 * frameWidth() + nBar, 2 * frameWidth() + nBar);
}

// Whole pixels, rounded down, as a scroll view's default steps are.
QSize CKorvaneView::PageStep() const {
  const QSize total = TotalSize();
  return QSize(total.width() / 10, total.height() / 10);
}

QSize CKorvaneView::LineStep() const {
  const QSize page = PageStep();
  return QSize(page.width() / 10, page.height() / 10);
}

void CKorvaneView::UpdateBars() {
  const QSize total = TotalSize();
  const QSize line = LineStep();
  const QSize view = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, total.width() - view.width()));
  horizontalScrollBar()->setPageStep(view.width());
  horizontalScrollBar()->setSingleStep(std::max(1, line.width()));
  verticalScrollBar()->setRange(0, std::max(0, total.height() - view.height()));
  verticalScrollBar()->setPageStep(view.height());
  verticalScrollBar()->setSingleStep(std::max(1, line.height()));
}

void CKorvaneView::OnScrollAction(Qt::Orientation orientation, int nAction) {
  QScrollBar* pBar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  const int nStep = orientation == Qt::Horizontal ? PageStep().width() : PageStep().height();
  // The slider has moved by its own page already; the value has not.
  if (nAction == QAbstractSlider::SliderPageStepAdd) pBar->setSliderPosition(pBar->value() + nStep);
  if (nAction == QAbstractSlider::SliderPageStepSub) pBar->setSliderPosition(pBar->value() - nStep);
}

void CKorvaneView::InvalidateSheet() { viewport()->update(); }

void CKorvaneView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Qt::white);
  {
    platform::PainterSurface dc(painter, ScreenMapping(), &m_imageCache);
    OnDraw(dc);
  }
  // Over the sheet and on the screen only: the page itself never has it.
  if (hasFocus()) {
    QPen pen(palette().color(QPalette::Highlight), 2, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(FocusFrame());
  }
}

QRect CKorvaneView::FocusFrame() const {
  const platform::RECT rc = ScreenMapping().LPtoDP(SheetRegionRect(m_focusRegion, s_nBlockRow, s_rcSketch));
  // A few pixels clear of what the part draws, so that the frame hides none of it.
  constexpr int kMargin = 4;
  return QRect(QPoint(std::min(rc.left, rc.right), std::min(rc.top, rc.bottom)),
               QPoint(std::max(rc.left, rc.right) - 1, std::max(rc.top, rc.bottom) - 1))
      .adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

void CKorvaneView::SetFocusRegion(SheetRegion region) { ChangeFocusRegion(region, true); }

void CKorvaneView::ChangeFocusRegion(SheetRegion region, bool bScroll) {
  m_focusRegion = region;
  if (bScroll) ScrollIntoView(FocusFrame());
  viewport()->update();
  if (hasFocus()) SayFocusRegion();
}

// Qt tells of the view's own focus after its focus-in has returned; a part's
// focus told before that would be taken back by it at once.
void CKorvaneView::SayFocusRegion() {
  if (m_bFocusRegionToSay) return;
  m_bFocusRegionToSay = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_bFocusRegionToSay = false;
        if (hasFocus()) Q_EMIT FocusRegionChanged();
      },
      Qt::QueuedConnection);
}

bool CKorvaneView::MoveFocusRegion(bool bNext) {
  const auto it = std::ranges::find(kSheetRegions, m_focusRegion);
  const auto nIndex = it - kSheetRegions.begin();
  const auto nNext = nIndex + (bNext ? 1 : -1);
  if (nNext < 0 || nNext >= static_cast<std::ptrdiff_t>(kSheetRegions.size())) return false;
  SetFocusRegion(kSheetRegions[static_cast<std::size_t>(nNext)]);
  return true;
}

void CKorvaneView::ScrollIntoView(const QRect& rc) {
  const QRect rcView = viewport()->rect();
  const auto scroll = [](QScrollBar* pBar, int nStart, int nEnd, int nViewEnd) {
    // Its start comes first where the view is too small for the whole.
    if (nEnd > nViewEnd) pBar->setValue(pBar->value() + std::min(nEnd - nViewEnd, nStart));
    else if (nStart < 0) pBar->setValue(pBar->value() + nStart);
  };
  scroll(horizontalScrollBar(), rc.left(), rc.right() + 1, rcView.width());
  scroll(verticalScrollBar(), rc.top(), rc.bottom() + 1, rcView.height());
}

void CKorvaneView::mousePressEvent(QMouseEvent* pEvent) {
  // The part clicked on takes the focus, as a double-click on it opens it.
  const QPoint pt = pEvent->position().toPoint();
  const platform::PageMapping mapping = ScreenMapping();
  for (const SheetRegion region : kSheetRegions)
    if (PtInRect(mapping.LPtoDP(SheetRegionRect(region, s_nBlockRow, s_rcSketch)), platform::POINT{pt.x(), pt.y()}))
      ChangeFocusRegion(region, false);
  QAbstractScrollArea::mousePressEvent(pEvent);
}

void CKorvaneView::keyPressEvent(QKeyEvent* pEvent) {
  // The keypad's keys count as the others.
  const Qt::KeyboardModifiers modifiers = pEvent->modifiers() & ~Qt::KeypadModifier;
  const bool bPlain = modifiers == Qt::NoModifier;
  switch (pEvent->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Left:
      if (!bPlain) break;
      MoveFocusRegion(pEvent->key() == Qt::Key_Down || pEvent->key() == Qt::Key_Right);
      pEvent->accept();
      return;
    case Qt::Key_Home:
    case Qt::Key_End:
      if (!bPlain && modifiers != Qt::ControlModifier) break;
      verticalScrollBar()->setValue(pEvent->key() == Qt::Key_Home ? verticalScrollBar()->minimum()
                                                                   : verticalScrollBar()->maximum());
      pEvent->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!bPlain) break;
      pEvent->accept();
      if (OpensProjectInfo(m_focusRegion)) OnInputProjectInfo();
      else OnInputPlate();
      return;
    default:
      break;
  }
  QAbstractScrollArea::keyPressEvent(pEvent);
}

bool CKorvaneView::focusNextPrevChild(bool bNext) {
  if (hasFocus() && MoveFocusRegion(bNext)) return true;
  // Past the last part: on to the next widget, or round to the first part
  // when the view is the only one that takes the focus.
  const bool bMoved = QAbstractScrollArea::focusNextPrevChild(bNext);
  if (hasFocus()) SetFocusRegion(bNext ? kSheetRegions.front() : kSheetRegions.back());
  return bMoved;
}

void CKorvaneView::focusInEvent(QFocusEvent* pEvent) {
  QAbstractScrollArea::focusInEvent(pEvent);
  // Tab comes in at the first part, Shift+Tab at the last; a click or the
  // window's return keeps the part there was, where the view is scrolled.
  if (pEvent->reason() == Qt::TabFocusReason) ChangeFocusRegion(kSheetRegions.front(), true);
  else if (pEvent->reason() == Qt::BacktabFocusReason) ChangeFocusRegion(kSheetRegions.back(), true);
  else ChangeFocusRegion(m_focusRegion, false);
}

void CKorvaneView::focusOutEvent(QFocusEvent* pEvent) {
  QAbstractScrollArea::focusOutEvent(pEvent);
  viewport()->update();
}

void CKorvaneView::resizeEvent(QResizeEvent* pEvent) {
  QAbstractScrollArea::resizeEvent(pEvent);
  UpdateBars();
}

void CKorvaneView::mouseDoubleClickEvent(QMouseEvent* pEvent) {
  if (pEvent->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseDoubleClickEvent(pEvent);
    return;
  }
  pEvent->accept();
  OnLButtonDblClk(pEvent->position().toPoint());
}

void CKorvaneView::OnLButtonDblClk(QPoint ptClient) {
  const platform::POINT pt{ptClient.x(), ptClient.y()};
  // Each asked after the dialog before it has closed: the repaints it
  // allowed set the block row and the sketch rectangle, and the view may
  // have scrolled.
  for (int nDialog = 0; (nDialog = SheetEditAt(ScreenMapping(), pt, s_nBlockRow, s_rcSketch, nDialog)) != 0;) {
    if (nDialog == IDD_PROJECT_INFO) OnInputProjectInfo();
    else OnInputPlate();
  }
}

namespace {

// An edit is named after its dialog: "Undo Plate Input".
std::string EditName(int nDialog) {
  const DialogTemplate* pTemplate = LoadDialogTemplate(nDialog);
  return pTemplate ? std::string(pTemplate->strCaption) : std::string();
}

}  // namespace

void CKorvaneView::OnInputProjectInfo() {
  CKorvaneDoc& doc = *GetDocument();
  const DocumentFileContents before = ContentsOf(doc);
  CProjectInfoDlg dlg(window());
  for (const ProjectField& field : kProjectFields) dlg.*field.pDlg = doc.*DocumentText(field.nId);
  // After Cancel the members still hold what was put in: taking them back
  // changes nothing, and the edit may count all the same.
  const bool bOk = dlg.DoModal() == IDOK;
  if (bOk || CountsAsEditAfterCancel(CProjectInfoDlg::IDD)) {
    for (const ProjectField& field : kProjectFields)
      if (TakesFieldBack(CProjectInfoDlg::IDD, field.nId)) doc.*DocumentText(field.nId) = dlg.*field.pDlg;
    doc.RecordEdit(EditName(CProjectInfoDlg::IDD), before);
    if (EditMarksModified(CProjectInfoDlg::IDD, bOk, doc.GetPlate(), doc.GetPlate())) doc.SetModifiedFlag();
  }
  OnUpdate();
}

void CKorvaneView::OnInputMetric() {
  CKorvaneDoc& doc = *GetDocument();
  const UnitSystem units = doc.m_units == UnitSystem::kMetric ? UnitSystem::kUs : UnitSystem::kMetric;
  const DocumentFileContents before = ContentsOf(doc);
  if (const std::optional<PlateValue> which = doc.SwitchUnits(units)) {
    platform::ShowMessageBox(SwitchRefusal(*which, units) + ".");
    return;
  }
  doc.RecordEdit(std::string(TooltipText(LoadString(ID_INPUT_METRIC))), before);
  doc.SetModifiedFlag();
  OnUpdate();
}

void CKorvaneView::OnInputPlate() {
  CKorvaneDoc& doc = *GetDocument();
  CPlateInputDlg dlg(window(), doc.m_units);
  dlg.SetPlate(doc.GetPlate());
  if (dlg.DoModal() == IDOK) {
    // The file keeps the plate parameters, so a changed one is an edit to
    // save.
    const Plate edited = dlg.GetPlate();
    const bool bChanged = EditMarksModified(CPlateInputDlg::IDD, true, doc.GetPlate(), edited);
    const DocumentFileContents before = ContentsOf(doc);
    doc.SetPlate(edited);
    doc.RecordEdit(EditName(CPlateInputDlg::IDD), before);
    if (bChanged) doc.SetModifiedFlag();
  }
  OnUpdate();
}

bool CKorvaneView::OnPreparePrinting(QPrinter& printer, bool bDirect) {
  printer.setDocName(QString::fromStdString(GetDocument()->GetTitle()));
  if (bDirect) return true;
  QPrintDialog dlg(&printer, window());
  // The sheet is one page.
  dlg.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  dlg.setMinMax(1, 1);
  return dlg.exec() == QDialog::Accepted;
}

bool CKorvaneView::OnPrint(QPrinter& printer) {
  // Painting starts at the printable area's corner unless the printer is
  // told to use the full page.
  printer.setFullPage(false);
  QPainter painter;
  if (!painter.begin(&printer)) {
    const QString strFile = printer.outputFileName();
    platform::ReportMessage(strFile.isEmpty()
                                ? std::string("The sheet could not be printed: the printer could not be started.")
                                : "The sheet could not be printed to \"" + strFile.toStdString() +
                                      "\": the file could not be written.");
    return false;
  }
  const platform::PageMapping mapping{static_cast<double>(printer.logicalDpiX()),
                                      static_cast<double>(printer.logicalDpiY()), 0, 0};
  platform::PainterSurface dc(painter, mapping, &m_imageCache);
  OnDraw(dc);
  return painter.end();
}

void CKorvaneView::OnFilePrint(QPrinter& printer, bool bDirect) {
  if (OnPreparePrinting(printer, bDirect)) OnPrint(printer);
}

namespace {

// The preview as large as the main window, and wide enough for its whole
// toolbar, so that no button hides behind the overflow button at a large
// scale factor; where the screen is too narrow even then, the buttons get
// smaller until the toolbar fits.
void FitPreviewToItsToolBar(QDialog& dlg, const QWidget& mainWindow) {
  // The preview's frame, not known before it shows, is taken to be as wide
  // as the main window's.
  const QSize frame = mainWindow.frameGeometry().size() - mainWindow.size();
  const QSize available = dlg.screen()->availableGeometry().size() - frame;
  QSize size = mainWindow.size();
  auto* pBar = dlg.findChild<QToolBar*>();
  if (pBar) {
    const QMargins margins = dlg.layout() ? dlg.layout()->contentsMargins() : QMargins();
    const auto needed = [&] { return pBar->sizeHint().width() + margins.left() + margins.right(); };
    constexpr int kSmallestIcon = 12;
    for (int nIcon = pBar->iconSize().width(); needed() > available.width() && nIcon > kSmallestIcon;) {
      nIcon = std::max(kSmallestIcon, nIcon - 2);
      pBar->setIconSize(QSize(nIcon, nIcon));
    }
    size.setWidth(std::max(size.width(), needed()));
  }
  dlg.resize(size.boundedTo(available));
}

}  // namespace

void CKorvaneView::OnFilePrintPreview(QPrinter& printer) {
  printer.setDocName(QString::fromStdString(GetDocument()->GetTitle()));
  QPrintPreviewDialog dlg(&printer, window());
  connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* pPreview) { OnPrint(*pPreview); });
  // A way back to the sheet beside the preview's own buttons.
  if (auto* pBar = dlg.findChild<QToolBar*>()) {
    platform::NameOverflowButton(*pBar);
    const std::string_view strClose = LoadString(AFX_IDS_PREVIEW_CLOSE);
    pBar->addSeparator();
    QAction* pClose = pBar->addAction(QStringLiteral("Close"), &dlg, &QDialog::reject);
    pClose->setObjectName(QStringLiteral("closePreview"));
    pClose->setStatusTip(ToQString(PromptText(strClose)));
    pClose->setToolTip(ToQString(TooltipText(strClose)));
  }
  FitPreviewToItsToolBar(dlg, *window());
  dlg.exec();
}
