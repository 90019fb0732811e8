// Resource ids of the application shell's resource script (shell.rc): the login dialog, the
// installer download dialog and their controls. Included by the script and by C++ code.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDS_OLE_INIT_FAILED 100

#define IDD_NEW_VERSION_DOWNLOAD 339
#define IDD_USR_LOGIN 362

#define IDC_LOGIN_CLOSE 1059
#define IDC_LOGIN_USER 1075
#define IDC_LOGIN_PASSWORD 1076
#define IDC_LOGIN_SAVE_PASSWORD 1077
#define IDC_LOGIN_AUTO 1078
#define IDC_LOGIN_SERVER 1079
#define IDC_LOGIN_BUTTON 1099
#define IDC_LOGIN_STATUS 1100
#define IDC_LOGIN_VERSION 1215
#define IDC_LOGIN_TENANT 1226

#define IDC_DOWNLOAD_PROGRESS 1128
#define IDC_DOWNLOAD_STATUS 1208
#define IDC_DOWNLOAD_RETRY 1209
