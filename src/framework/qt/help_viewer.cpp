#include "framework/qt/help_viewer.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QToolBar>

#include "framework/help_location.h"
#include "framework/message.h"
#include "framework/qt/tool_bar_names.h"
#include "text/qt/qt_text.h"

namespace platform {
namespace {

QString HelpCaption() { return QCoreApplication::applicationName() + QStringLiteral(" Help"); }

}  // namespace

std::vector<std::filesystem::path> ProgramHelpCandidates() {
  std::vector<std::filesystem::path> dataDirs;
  for (const QString& strDir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    dataDirs.push_back(ToPath(strDir));
  return HelpFileCandidates(ToPath(QCoreApplication::applicationDirPath()), dataDirs);
}

CHelpWindow::CHelpWindow(const QUrl& home, QWidget* pParent) : QMainWindow(pParent, Qt::Window), m_home(home) {
  setObjectName(QStringLiteral("helpWindow"));
  m_pBrowser = new QTextBrowser(this);
  // Within the manual the window follows the links itself; a link out of it
  // (http, mailto) goes to the desktop's program for it.
  m_pBrowser->setOpenLinks(true);
  m_pBrowser->setOpenExternalLinks(true);
  setCentralWidget(m_pBrowser);

  auto* pBar = addToolBar(QStringLiteral("Navigation"));
  pBar->setObjectName(QStringLiteral("helpToolBar"));
  pBar->setMovable(false);
  pBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  NameOverflowButton(*pBar);
  m_pBack = pBar->addAction(QStringLiteral("Back"), m_pBrowser, &QTextBrowser::backward);
  m_pBack->setShortcut(QKeySequence::Back);
  m_pForward = pBar->addAction(QStringLiteral("Forward"), m_pBrowser, &QTextBrowser::forward);
  m_pForward->setShortcut(QKeySequence::Forward);
  m_pHome = pBar->addAction(QStringLiteral("Home"), this, &CHelpWindow::ShowHome);
  m_pHome->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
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

void CHelpWindow::OnSourceChanged() {
  const QString strTitle = m_pBrowser->documentTitle();
  setWindowTitle(strTitle.isEmpty() ? HelpCaption() : strTitle + QStringLiteral(" - ") + HelpCaption());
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
