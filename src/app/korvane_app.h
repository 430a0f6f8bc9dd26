#pragma once
/// The application: start-up with the settings key, the one document with
/// its frame and view, and the application's own commands.

#include <memory>

#include "platform/message.h"
#include "platform/qt/dialog_builder.h"

class CKorvaneDoc;
class CMainFrame;
class QApplication;

class CKorvaneApp {
 public:
  /// Makes the program's QApplication, unless one exists already (tests).
  CKorvaneApp(int& argc, char** argv);
  ~CKorvaneApp();
  CKorvaneApp(const CKorvaneApp&) = delete;
  CKorvaneApp& operator=(const CKorvaneApp&) = delete;

  /// Start-up: the settings key, message boxes and dialog icons, then the
  /// document, the frame with its view, shown. False ends the program.
  bool InitInstance();
  /// The message loop until the main window closes; the exit status.
  int Run();

  CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
  CKorvaneDoc* GetDocument() const { return m_pDocument.get(); }

  /// Help, About: the About box, modal; closing it changes nothing.
  void ShowAboutBox();

 private:
  void RegisterCommands();

  // Destroyed in reverse: frame and view, document, then Qt.
  std::unique_ptr<QApplication> m_pQtApp;
  // What start-up replaced, given back at the end.
  platform::MessageReporter m_previousReporter;
  platform::IconProvider m_previousIcons;
  bool m_bInitialized = false;
  std::unique_ptr<CKorvaneDoc> m_pDocument;
  std::unique_ptr<CMainFrame> m_pMainWnd;
};
