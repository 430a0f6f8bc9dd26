#include "framework/qt/help_viewer.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <algorithm>
#include <QToolBar>

#include "framework/help_location.h"
#include "framework/message.h"
#include "framework/qt/help_accessible.h"
#include "framework/qt/tool_bar_names.h"
#include "text/qt/qt_text.h"

namespace platform {
namespace {

QString HelpCaption() { return QCoreApplication::applicationName() + QStringLiteral(" Help"); }

// Where the anchor strName begins in document, -1 if it has none.
int AnchorPosition(const QTextDocument& document, const QString& strName) {
  if (strName.isEmpty()) return -1;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.charFormat().anchorNames().contains(strName)) return block.position();
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().anchorNames().contains(strName)) return it.fragment().position();
  }
  return -1;
}

// A browser goes on reading from where a link led: the keyboard's place
// moves with the view. Qt's leaves it on the link followed, and scrolls back
// up to it when Forward returns to the page.
class HelpBrowser final : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

  // Back and Forward show the page as the reader left it; a link still
  // marked from another place on it is forgotten.
  void GoBack() {
    backward();
    ForgetLinkOutOfView();
  }
  void GoForward() {
    forward();
    ForgetLinkOutOfView();
  }

 protected:
  void doSetSource(const QUrl& url, QTextDocument::ResourceType type) override {
    QTextBrowser::doSetSource(url, type);
    QTextCursor cursor(document());
    cursor.setPosition(std::max(0, AnchorPosition(*document(), url.fragment())));
    PlaceCursor(cursor);
  }

  void keyPressEvent(QKeyEvent* pEvent) override {
    if (pEvent->modifiers() == Qt::AltModifier && (pEvent->key() == Qt::Key_Left || pEvent->key() == Qt::Key_Right)) {
      pEvent->key() == Qt::Key_Left ? GoBack() : GoForward();
      pEvent->accept();
      return;
    }
    QTextBrowser::keyPressEvent(pEvent);
  }

 private:
  // The keyboard's place, leaving the view where it is.
  void PlaceCursor(const QTextCursor& cursor) {
    const int x = horizontalScrollBar()->value();
    const int y = verticalScrollBar()->value();
    setTextCursor(cursor);
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
  }

  void ForgetLinkOutOfView() {
    if (textCursor().hasSelection() && !viewport()->rect().intersects(cursorRect(textCursor())))
      PlaceCursor(cursorForPosition(QPoint(0, 0)));
  }
};

}  // namespace

std::vector<std::filesystem::path> ProgramHelpCandidates() {
  std::vector<std::filesystem::path> dataDirs;
  for (const QString& strDir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    dataDirs.push_back(ToPath(strDir));
  return HelpFileCandidates(ToPath(QCoreApplication::applicationDirPath()), dataDirs);
}

CHelpWindow::CHelpWindow(const QUrl& home, QWidget* pParent) : QMainWindow(pParent, Qt::Window), m_home(home) {
  setObjectName(QStringLiteral("helpWindow"));
  // A screen reader finds the page as a browser gives it one.
  InstallHelpPageAccessibility();
  m_pBrowser = new HelpBrowser(this);
  m_pBrowser->setObjectName(QLatin1String(kHelpPageName));
  // Within the manual the window follows the links itself; a link out of it
  // (http, mailto) goes to the desktop's program for it.
  m_pBrowser->setOpenLinks(true);
  m_pBrowser->setOpenExternalLinks(true);
  // A long command or sheet line wraps at the window's edge rather than
  // running out of sight past it.
  m_pBrowser->document()->setDefaultStyleSheet(QStringLiteral("pre { white-space: pre-wrap; }"));
  setCentralWidget(m_pBrowser);

  auto* pBar = addToolBar(QStringLiteral("Navigation"));
  pBar->setObjectName(QStringLiteral("helpToolBar"));
  pBar->setMovable(false);
  pBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  NameOverflowButton(*pBar);
  auto* pBrowser = static_cast<HelpBrowser*>(m_pBrowser);
  m_pBack = pBar->addAction(QStringLiteral("Back"), m_pBrowser, [pBrowser] { pBrowser->GoBack(); });
  m_pBack->setShortcut(QKeySequence::Back);
  m_pForward = pBar->addAction(QStringLiteral("Forward"), m_pBrowser, [pBrowser] { pBrowser->GoForward(); });
  m_pForward->setShortcut(QKeySequence::Forward);
  m_pHome = pBar->addAction(QStringLiteral("Home"), this, &CHelpWindow::ShowHome);
  m_pHome->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
  pBar->addSeparator();
  m_pPrint = pBar->addAction(QStringLiteral("Print..."), this, &CHelpWindow::OnFilePrint);
  m_pPrint->setShortcut(QKeySequence::Print);
  auto* pClose = new QAction(QStringLiteral("Close"), this);
  pClose->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence::Close});
  connect(pClose, &QAction::triggered, this, &QWidget::close);
  addAction(pClose);
  m_pBack->setEnabled(false);
  m_pForward->setEnabled(false);
  connect(m_pBrowser, &QTextBrowser::backwardAvailable, m_pBack, &QAction::setEnabled);
  connect(m_pBrowser, &QTextBrowser::forwardAvailable, m_pForward, &QAction::setEnabled);
  connect(m_pBrowser, &QTextBrowser::sourceChanged, this, &CHelpWindow::OnSourceChanged);

  setWindowTitle(HelpCaption());
  // A page's width of text and most of the screen's height.
  const QSize available = screen() ? screen()->availableGeometry().size() : QSize(800, 900);
  resize(QSize(m_pBrowser->fontMetrics().averageCharWidth() * 120, available.height() * 8 / 10).boundedTo(available * 9 / 10));
  m_pBrowser->setSource(m_home);
}

// The same page again scrolls back to its top.
void CHelpWindow::ShowHome() { m_pBrowser->setSource(m_home); }

void CHelpWindow::Print(QPrinter& printer) {
  printer.setDocName(windowTitle());
  m_pBrowser->print(&printer);
}

void CHelpWindow::OnFilePrint() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dlg(&printer, this);
  dlg.setOption(QAbstractPrintDialog::PrintToFile);
  if (dlg.exec() == QDialog::Accepted) Print(printer);
}

void CHelpWindow::OnSourceChanged() {
  const QString strTitle = m_pBrowser->documentTitle();
  setWindowTitle(strTitle.isEmpty() ? HelpCaption() : strTitle + QStringLiteral(" - ") + HelpCaption());
}

CHelpWindow* OpenHelp(QWidget* pParent) {
  auto* pWindow = pParent ? pParent->findChild<CHelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!pWindow || !pWindow->isVisible()) return OpenHelpContents(pParent);
  pWindow->raise();
  pWindow->activateWindow();
  return pWindow;
}

CHelpWindow* OpenHelpContents(QWidget* pParent) {
  const std::vector<std::filesystem::path> candidates = ProgramHelpCandidates();
  const std::optional<std::filesystem::path> help = FindHelpFile(candidates);
  if (!help) {
    ReportMessage(NoHelpMessage(candidates));
    return nullptr;
  }
  const QString strPath = FromPath(*help);
  if (QFile file(strPath); !file.open(QIODevice::ReadOnly)) {
    ReportMessage("The help in \"" + help->string() + "\" could not be read: " + file.errorString().toStdString() + ".");
    return nullptr;
  }
  const QUrl home = QUrl::fromLocalFile(strPath);
  auto* pWindow = pParent ? pParent->findChild<CHelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!pWindow || pWindow->GetHome() != home) {
    // The manual found may have moved since the window was made.
    delete pWindow;
    pWindow = new CHelpWindow(home, pParent);
  } else {
    pWindow->ShowHome();
  }
  pWindow->show();
  pWindow->raise();
  pWindow->activateWindow();
  return pWindow;
}

}  // namespace platform
