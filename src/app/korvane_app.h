#pragma once
/// The application: start-up with the settings key, the one document with
/// its frame and view, and the application's own commands.

#include <QString>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/file_commands.h"
#include "framework/message.h"
#include "framework/qt/dialog_builder.h"

class CKorvaneDoc;
class MailCopies;
class CMainFrame;
class CRecentFileMenu;
class QApplication;
class QTranslator;

class CKorvaneApp {
 public:
  /// Makes the program's QApplication, unless one exists already (tests).
  CKorvaneApp(int& argc, char** argv);
  ~CKorvaneApp();
  CKorvaneApp(const CKorvaneApp&) = delete;
  CKorvaneApp& operator=(const CKorvaneApp&) = delete;

  /// Start-up: the settings key, message boxes and dialog icons, then the
  /// document, the frame with its view, and file opened when one is
  /// given; then the frame is shown. False, with no window shown, when the
  /// file cannot be opened (the user has been told why): the program ends.
  bool InitInstance(const std::filesystem::path& file = {});
  /// The message loop until the main window closes; the exit status.
  int Run();

  CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
  CKorvaneDoc* GetDocument() const { return m_pDocument.get(); }

  /// Help, About: the About box, modal; closing it changes nothing.
  void ShowAboutBox();

  // The file commands, as the menu, keys and buttons run them.
  platform::FileCommands& GetFileCommands() const { return *m_pFileCommands; }
  const CRecentFileMenu& GetRecentFiles() const { return *m_pRecentFiles; }
  void OnFilePrintSetup();
  void OnOpenRecentFile(const std::string& strPath);
  void OnFileSendMail();

 private:
  void RegisterCommands();
  void RegisterFileCommands();

  // Destroyed in reverse: frame and view, document, then Qt.
  std::unique_ptr<QApplication> m_pQtApp;
  // What start-up replaced, given back at the end.
  platform::MessageReporter m_previousReporter;
  platform::IconProvider m_previousIcons;
  bool m_bInitialized = false;
  // Qt's own texts in the user's language; removed from Qt with it.
  std::unique_ptr<QTranslator> m_pQtTranslator;
  std::unique_ptr<CKorvaneDoc> m_pDocument;
  std::unique_ptr<CMainFrame> m_pMainWnd;
  std::unique_ptr<platform::FileCommands> m_pFileCommands;
  std::unique_ptr<CRecentFileMenu> m_pRecentFiles;
  // xdg-email, found at start; empty leaves File Send out of the menu.
  QString m_strMailHelper;
  // File Send's copies, cleared at start and at exit.
  std::unique_ptr<MailCopies> m_pMailCopies;
};
