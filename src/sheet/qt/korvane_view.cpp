#include "sheet/qt/korvane_view.h"

#include <QAction>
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
#include "text/qt/qt_text.h"
#include "res/resource_ids.h"
#include "res/string_table.h"
#include "sheet/sheet_hit_test.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_repaint.h"
#include "sheet/sheet_state.h"

using platform::ToQString;

namespace {

// What the Project Information edit copies between the document and its
// dialog.
struct ProjectField {
  std::string CKorvaneDoc::*pDoc;
  std::string CProjectInfoDlg::*pDlg;
  bool bTakenBack;  // the company lines are only shown
};
constexpr ProjectField kProjectFields[] = {
    {&CKorvaneDoc::m_strCompany, &CProjectInfoDlg::m_strCompany, false},
    {&CKorvaneDoc::m_strCompany2, &CProjectInfoDlg::m_strCompany2, false},
    {&CKorvaneDoc::m_strClient, &CProjectInfoDlg::m_strClient, true},
    {&CKorvaneDoc::m_strProject, &CProjectInfoDlg::m_strProject, true},
    {&CKorvaneDoc::m_strTask, &CProjectInfoDlg::m_strTask, true},
    {&CKorvaneDoc::m_strProjectNo, &CProjectInfoDlg::m_strProjectNo, true},
    {&CKorvaneDoc::m_strEngineer, &CProjectInfoDlg::m_strEngineer, true},
};

}  // namespace

CKorvaneView::CKorvaneView(CKorvaneDoc& doc, QWidget* pParent) : QAbstractScrollArea(pParent), m_pDocument(&doc) {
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
  InvalidateSheet();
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
  platform::PainterSurface dc(painter, ScreenMapping(), &m_imageCache);
  OnDraw(dc);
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
  if (HitsProjectInfo(ScreenMapping(), pt)) OnInputProjectInfo();
  // Built after that dialog has closed: the repaints it allowed set the
  // block row and the sketch rectangle, and the view may have scrolled.
  if (HitsPlateInput(ScreenMapping(), pt, s_nBlockRow, s_rcSketch)) OnInputPlate();
}

void CKorvaneView::OnInputProjectInfo() {
  CKorvaneDoc& doc = *GetDocument();
  CProjectInfoDlg dlg(window());
  for (const ProjectField& field : kProjectFields) dlg.*field.pDlg = doc.*field.pDoc;
  // After Cancel the members still hold what was put in: taking them back
  // changes nothing, and the document counts as edited all the same.
  dlg.DoModal();
  for (const ProjectField& field : kProjectFields)
    if (field.bTakenBack) doc.*field.pDoc = dlg.*field.pDlg;
  doc.SetModifiedFlag();
  InvalidateSheet();
}

void CKorvaneView::OnInputPlate() {
  CKorvaneDoc& doc = *GetDocument();
  CPlateInputDlg dlg(window());
  dlg.SetPlate(doc.GetPlate());
  if (dlg.DoModal() == IDOK) {
    // The file keeps the plate parameters, so a changed one is an edit to
    // save; bits, so that -0 for 0 counts and a not-a-number kept does not.
    const Plate edited = dlg.GetPlate();
    if (!SameBits(edited, doc.GetPlate())) doc.SetModifiedFlag();
    doc.SetPlate(edited);
  }
  InvalidateSheet();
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
