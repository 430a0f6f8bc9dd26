/*
 * Moves the title block's texts between the string fields and the dialog's controls, with one
 * routine for both directions and each text held to the length its template allows.
 */
#include "dialogs/project_info_dlg.h"

#include "framework/qt/dialog_data_exchange.h"
#include "res/dialog_templates.h"

CProjectInfoDlg::CProjectInfoDlg(QWidget* pParent) : platform::CDialog(IDD, pParent) {}

CProjectInfoDlg::~CProjectInfoDlg() = default;

void CProjectInfoDlg::DoDataExchange(platform::CDataExchange* pDX) {
  platform::CDialog::DoDataExchange(pDX);
  // The limits are the template's, which the browser's form takes too.
  const auto MaxChars = [](int nId) { return DialogFieldMaxChars(IDD, nId); };
  DDX_Text(pDX, IDC_CLIENT, m_strClient);
  // Each length check directly follows the exchange of its own field: by the MFC convention a
  // failed check sends the user back to the control exchanged last.
  DDV_MaxChars(pDX, m_strClient, MaxChars(IDC_CLIENT));
  DDX_Text(pDX, IDC_COMPANY, m_strCompany);
  DDV_MaxChars(pDX, m_strCompany, MaxChars(IDC_COMPANY));
  DDX_Text(pDX, IDC_ENGINEER, m_strEngineer);
  DDV_MaxChars(pDX, m_strEngineer, MaxChars(IDC_ENGINEER));
  DDX_Text(pDX, IDC_PROJECT, m_strProject);
  DDV_MaxChars(pDX, m_strProject, MaxChars(IDC_PROJECT));
  DDX_Text(pDX, IDC_PROJECT_NO, m_strProjectNo);
  DDV_MaxChars(pDX, m_strProjectNo, MaxChars(IDC_PROJECT_NO));
  DDX_Text(pDX, IDC_COMPANY2, m_strCompany2);
  DDV_MaxChars(pDX, m_strCompany2, MaxChars(IDC_COMPANY2));
  DDX_Text(pDX, IDC_TASK, m_strTask);
  DDV_MaxChars(pDX, m_strTask, MaxChars(IDC_TASK));
}
