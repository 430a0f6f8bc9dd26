#pragma once
/// Help Topics and F1: the manual installed with the program, in a help
/// window of the program's own, so that help works on every machine that has
/// the program, with or without a browser that can run.

#include <QMainWindow>
#include <QUrl>
#include <filesystem>
#include <vector>

class QAction;
class QPrinter;
class QTextBrowser;

namespace platform {

/// Where this program's manual may be: beside its executable, then in the
/// standard data folders (XDG_DATA_HOME, XDG_DATA_DIRS).
std::vector<std::filesystem::path> ProgramHelpCandidates();

/// The help window: the manual's pages with back, forward and home. Links
/// between the manual's pages and within a page open here; links out of it
/// (http, mailto) go to the desktop.
class CHelpWindow : public QMainWindow {
  Q_OBJECT

 public:
  CHelpWindow(const QUrl& home, QWidget* pParent);

  QTextBrowser* GetBrowser() const { return m_pBrowser; }
  const QUrl& GetHome() const { return m_home; }
  /// The manual's first page, at its top.
  void ShowHome();
  /// Back, forward, home; nullptr for any other.
  QAction* GetBackAction() const { return m_pBack; }
  QAction* GetForwardAction() const { return m_pForward; }
  QAction* GetHomeAction() const { return m_pHome; }
  QAction* GetPrintAction() const { return m_pPrint; }

  /// Prints the page shown, whole, as the manual asks its readers to.
  void Print(QPrinter& printer);
  /// Print: the print dialog, then the page.
  void OnFilePrint();

 private:
  void OnSourceChanged();

  QUrl m_home;
  QTextBrowser* m_pBrowser = nullptr;
  QAction* m_pBack = nullptr;
  QAction* m_pForward = nullptr;
  QAction* m_pHome = nullptr;
  QAction* m_pPrint = nullptr;
};

/// Shows the manual's contents in pParent's help window, made on first use,
/// and brings it to the front. When no manual is installed, or it cannot be
/// read, says so through ReportMessage and returns nullptr.
CHelpWindow* OpenHelpContents(QWidget* pParent);

/// The help window brought to the front where the reader left it, while it
/// is open; otherwise as OpenHelpContents.
CHelpWindow* OpenHelp(QWidget* pParent);

}  // namespace platform
