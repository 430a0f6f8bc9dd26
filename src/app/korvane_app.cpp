#include "app/korvane_app.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPointer>
#include <QScreen>
#include <QTranslator>

#include "app/about_dlg.h"
#include "app/file_prompts.h"
#include "app/frame_pictures.h"
#include "app/main_frame.h"
#include "app/recent_file_menu.h"
#include "app/send_mail.h"
#include "model/korvane_doc.h"
#include "framework/qt/message_box.h"
#include "framework/qt/program_settings.h"
#include "text/qt/qt_text.h"
#include "res/resource_ids.h"
#include "res/string_table.h"

CKorvaneApp::CKorvaneApp(int& argc, char** argv) {
  if (!QCoreApplication::instance()) m_pQtApp = std::make_unique<QApplication>(argc, argv);
}

CKorvaneApp::~CKorvaneApp() {
  m_pMainWnd.reset();
  m_pDocument.reset();
  if (m_bInitialized) {
    platform::SetMessageReporter(std::move(m_previousReporter));
    platform::CDialog::SetIconProvider(std::move(m_previousIcons));
  }
}

bool CKorvaneApp::InitInstance(const std::filesystem::path& file) {
  const std::string_view strAppName = LoadString(AFX_IDS_APP_TITLE);
  QCoreApplication::setOrganizationName(QString::fromLatin1(platform::kSettingsOrganization));
  QCoreApplication::setApplicationName(platform::ToQString(strAppName));
  // The desktop entry installed with the program (desktop/CMakeLists.txt
  // names it): its icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral(KORVANE_APP_ID));
  QApplication::setWindowIcon(ResourceIcon(IDR_MAINFRAME));
  // The buttons of message boxes and of the file and print dialogs, which
  // are Qt's, in the user's language when Qt's translations are installed
  // (qt6-translations-l10n); Korvane's own texts stay as they are.
  m_pQtTranslator = std::make_unique<QTranslator>();
  if (m_pQtTranslator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(m_pQtTranslator.get());
  m_previousReporter = platform::SetMessageReporter(platform::ShowMessageBox);
  m_previousIcons = platform::CDialog::SetIconProvider(ResourceIconPixmap);
  m_bInitialized = true;
  m_pMailCopies = std::make_unique<MailCopies>();

  m_pDocument = std::make_unique<CKorvaneDoc>();
  if (!m_pDocument->OnNewDocument()) return false;
  m_pMainWnd = std::make_unique<CMainFrame>(*m_pDocument);
  RegisterCommands();
  if (!file.empty() && m_pFileCommands->OpenDocumentFile(file) != platform::FileResult::Done)
    return false;
  m_pMainWnd->InitialUpdateFrame();

  // The whole width of the page when the screen has room, most of its height.
  const QSize available = m_pMainWnd->screen()->availableGeometry().size();
  m_pMainWnd->resize(m_pMainWnd->sizeHint().boundedTo(available * 9 / 10));
  m_pMainWnd->show();
  // The keyboard's from the start, also where no window manager gives it.
  m_pMainWnd->activateWindow();
  return true;
}

int CKorvaneApp::Run() { return QApplication::exec(); }

void CKorvaneApp::RegisterCommands() {
  RegisterFileCommands();
  using enum platform::CommandTarget;
  CMainFrame& frame = *m_pMainWnd;
  platform::FileCommands& files = *m_pFileCommands;
  const struct {
    platform::CommandTarget target;
    int nCommand;
    platform::CommandTable::Handler onCommand;
  } commands[] = {
      {Application, ID_APP_ABOUT, [this] { ShowAboutBox(); }},
      {Application, ID_FILE_NEW, [&files] { files.OnFileNew(); }},
      {Application, ID_FILE_OPEN, [&files] { files.OnFileOpen(); }},
      {Application, ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); }},
      // Closing asks to save, whether Exit or the close box closes.
      {Application, ID_APP_EXIT, [&frame] { frame.close(); }},
      {Document, ID_FILE_SAVE, [&files] { files.OnFileSave(); }},
      {Document, ID_FILE_SAVE_AS, [&files] { files.OnFileSaveAs(); }},
  };
  for (const auto& command : commands) frame.SetCommandHandler(command.target, command.nCommand, command.onCommand);

  m_strMailHelper = FindMailHelper();
  if (m_strMailHelper.isEmpty())
    frame.RemoveMenuItem(ID_FILE_SEND_MAIL);
  else
    frame.SetCommandHandler(Document, ID_FILE_SEND_MAIL, [this] { OnFileSendMail(); });
}

void CKorvaneApp::RegisterFileCommands() {
  CMainFrame& frame = *m_pMainWnd;
  platform::FileCommands::Prompts prompts{
      [&frame](const platform::CDocument& doc) { return AskToSaveChanges(&frame, doc); },
      [&frame] { return PromptForFileToOpen(&frame, frame.GetDocument()); },
      [&frame](const platform::CDocument& doc) { return PromptForFileToSave(&frame, doc); },
  };
  platform::FileCommands::Listeners listeners{
      [&frame] { frame.InitialUpdateFrame(); },
      [&frame] { frame.OnUpdateFrameTitle(); },
      [this](const std::filesystem::path& path) { m_pRecentFiles->Add(path); },
  };
  m_pFileCommands = std::make_unique<platform::FileCommands>(*m_pDocument, prompts, listeners);
  m_pRecentFiles = std::make_unique<CRecentFileMenu>(frame, [this](const std::string& strPath) { OnOpenRecentFile(strPath); });
  frame.SetCloseQuery([this] { return m_pFileCommands->SaveModified(); });
}

void CKorvaneApp::ShowAboutBox() {
  CAboutDlg dlg(m_pMainWnd.get());
  dlg.DoModal();
}

void CKorvaneApp::OnFilePrintSetup() {
  QPageSetupDialog dlg(&m_pMainWnd->GetPrinter(), m_pMainWnd.get());
  dlg.exec();
}

void CKorvaneApp::OnOpenRecentFile(const std::string& strPath) {
  // The user has been told why it did not open; it goes off the list.
  if (m_pFileCommands->OpenDocumentFile(strPath) == platform::FileResult::Failed) m_pRecentFiles->Remove(strPath);
}

void CKorvaneApp::OnFileSendMail() {
  // The helper may end after the window has gone.
  const QPointer<CMainFrame> pFrame(m_pMainWnd.get());
  const auto report = [pFrame](const QString& strFailure) {
    if (pFrame && !strFailure.isEmpty()) platform::ReportMessage(strFailure.toStdString());
  };
  if (const QString strError = SendDocumentByMail(*m_pDocument, m_strMailHelper, *m_pMailCopies, report);
      !strError.isEmpty())
    platform::ReportMessage(strError.toStdString());
}
