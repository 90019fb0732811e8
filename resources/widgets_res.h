// Resource ids of the widget library's resource script (widgets.rc): dialog templates,
// their controls, the caption and tree strips, the program icon. Included by the script
// and by C++ code, so macros only.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDR_MAINFRAME 128
#define IDD_ABOUTBOX 100
#define IDD_MESSAGE_DLG 364
#define IDD_SAVE_CFM_DLG 367
#define IDD_DELETE_CFM_DLG 386
#define IDD_POPUP_DLG 390
#define IDD_POLL_DEVICE_LIST 401

#define IDB_CAPTION_NORMAL 325
#define IDB_CAPTION_HOT 1051
#define IDB_TREE_STRIP 333

#define IDC_MSG_ICON 1074
#define IDC_MSG_TEXT 1075
#define IDC_CFM_CHECK 1081
#define IDC_DELETE_TEXT 1111
#define IDC_SAVE_PATH 1058
#define IDC_SAVE_BROWSE 1079
#define IDC_POLL_LIST 1046
#define IDC_ABOUT_TEXT 1001
