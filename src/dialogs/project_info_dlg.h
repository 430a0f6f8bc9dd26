#pragma once
/// The Project Information dialog: the texts of the sheet's title block.

#include <string>

#include "framework/qt/dialog.h"
#include "res/resource_ids.h"

class CProjectInfoDlg : public platform::CDialog {
 public:
  static constexpr int IDD = IDD_PROJECT_INFO;

  explicit CProjectInfoDlg(QWidget* pParent = nullptr);
  ~CProjectInfoDlg() override;

  std::string m_strClient;
  std::string m_strCompany;  ///< shown, not editable
  std::string m_strEngineer;
  std::string m_strProject;
  std::string m_strProjectNo;
  std::string m_strCompany2;  ///< shown, not editable
  std::string m_strTask;

 protected:
  void DoDataExchange(platform::CDataExchange* pDX) override;
};
