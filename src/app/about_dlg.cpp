/*
 * Hands the dialog's resource ID and parent to the base class.
 */
#include "app/about_dlg.h"

CAboutDlg::CAboutDlg(QWidget* pParent) : CDialog(IDD, pParent) {}

CAboutDlg::~CAboutDlg() = default;
