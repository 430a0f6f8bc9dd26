#include "dialogs/project_info_dlg.h"

#include "framework/qt/dialog_data_exchange.h"

CProjectInfoDlg::CProjectInfoDlg(QWidget* pParent) : platform::CDialog(IDD, pParent) {}

CProjectInfoDlg::~CProjectInfoDlg() = default;

void CProjectInfoDlg::DoDataExchange(platform::CDataExchange* pDX) {
  platform::CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CLIENT, m_strClient);
  DDV_MaxChars(pDX, m_strClient, 27);
  DDX_Text(pDX, IDC_COMPANY, m_strCompany);
  DDV_MaxChars(pDX, m_strCompany, 13);
  DDX_Text(pDX, IDC_ENGINEER, m_strEngineer);
  DDV_MaxChars(pDX, m_strEngineer, 14);
  DDX_Text(pDX, IDC_PROJECT, m_strProject);
  DDV_MaxChars(pDX, m_strProject, 40);
  DDX_Text(pDX, IDC_PROJECT_NO, m_strProjectNo);
  DDV_MaxChars(pDX, m_strProjectNo, 13);
  DDX_Text(pDX, IDC_COMPANY2, m_strCompany2);
  DDV_MaxChars(pDX, m_strCompany2, 13);
  DDX_Text(pDX, IDC_TASK, m_strTask);
  DDV_MaxChars(pDX, m_strTask, 42);
}
