#include "app/korvane_app.h"

#include <QApplication>
#include <QScreen>

#include "app/about_dlg.h"
#include "app/frame_pictures.h"
#include "app/main_frame.h"
#include "model/korvane_doc.h"
#include "platform/qt/message_box.h"
#include "res/resource_ids.h"
#include "res/string_table.h"

namespace {

// Where the settings live: the organisation and the program's name.
constexpr const char* kRegistryKey = "Local AppWizard-Generated Applications";

}  // namespace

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

bool CKorvaneApp::InitInstance() {
  const std::string_view strAppName = LoadString(AFX_IDS_APP_TITLE);
  QCoreApplication::setOrganizationName(QString::fromLatin1(kRegistryKey));
  QCoreApplication::setApplicationName(QString::fromUtf8(strAppName.data(), static_cast<qsizetype>(strAppName.size())));
  QApplication::setWindowIcon(ResourceIcon(IDR_MAINFRAME));
  m_previousReporter = platform::SetMessageReporter(platform::ShowMessageBox);
  m_previousIcons = platform::CDialog::SetIconProvider(ResourceIconPixmap);
  m_bInitialized = true;

  m_pDocument = std::make_unique<CKorvaneDoc>();
  if (!m_pDocument->OnNewDocument()) return false;
  m_pMainWnd = std::make_unique<CMainFrame>(*m_pDocument);
  RegisterCommands();
  m_pMainWnd->InitialUpdateFrame();

  // The whole width of the page when the screen has room, most of its height.
  const QSize available = m_pMainWnd->screen()->availableGeometry().size();
  m_pMainWnd->resize(m_pMainWnd->sizeHint().boundedTo(available * 9 / 10));
  m_pMainWnd->show();
  return true;
}

int CKorvaneApp::Run() { return QApplication::exec(); }

void CKorvaneApp::RegisterCommands() {
  using enum platform::CommandTarget;
  CMainFrame& frame = *m_pMainWnd;
  const struct {
    int nCommand;
    platform::CommandTable::Handler onCommand;
  } commands[] = {
      {ID_APP_ABOUT, [this] { ShowAboutBox(); }},
      {ID_APP_EXIT, [&frame] { frame.close(); }},
  };
  for (const auto& command : commands) frame.SetCommandHandler(Application, command.nCommand, command.onCommand);
}

void CKorvaneApp::ShowAboutBox() {
  CAboutDlg dlg(m_pMainWnd.get());
  dlg.DoModal();
}
