// Resource ids of the device dialogs of the device-tree panes (devicedlg.rc). Included by the
// script and by C++ code, so macros only.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_EQUIP_EDIT 368
#define IDD_EQUIP_CBOX 369
#define IDD_EQUIP_INFO 373

#define IDC_EQUIP_CBOX_LIST 1057
#define IDC_EQUIP_EDIT_VALUE 1058
#define IDC_EQUIP_EDIT_PROMPT 1080
#define IDC_EQUIP_CBOX_PROMPT 1084
#define IDC_EQUIP_INFO_REPORT 1126
#define IDC_EQUIP_INFO_TREE 1127
