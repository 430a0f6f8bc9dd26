#pragma once
/// The About box: the program's icon, name and version, and the maker's notice.

#include "framework/qt/dialog.h"
#include "res/resource_ids.h"

class CAboutDlg : public platform::CDialog {
 public:
  static constexpr int IDD = IDD_ABOUTBOX;

  explicit CAboutDlg(QWidget* pParent = nullptr);
  ~CAboutDlg() override;
};
