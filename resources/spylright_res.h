// Resource ids of the video browsing right pane, its selector dialogs and the phone-user and
// class-plan pages (spylright.rc). Included by the script and by C++ code, so macros only.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_SPYL_RIGHT 315
#define IDD_SPYL_CLOUD 389
#define IDD_SPLY_CBOX 394
#define IDD_SPYL_GROUP 396
#define IDD_SPYL_ACCOUNT 420
#define IDD_SPLY_TREE_SELECT 421
#define IDD_SPYL_CLASSPLAN 443

#define IDC_SPYL_TEXT_MESSAGE 1023
#define IDC_SPYL_SEARCH 1043
#define IDC_SPYL_TREE_SELECT 1054
#define IDC_SPYL_PAGE_TREE 1053
#define IDC_SPLY_CBOX_LIST 1057
#define IDC_SPLY_CBOX_LABEL 1084
#define IDC_SPLY_CBOX_OK 1086
#define IDC_SPYL_GROUP_COMBO 1098
#define IDC_SPYL_PAD 1115
#define IDC_SPYL_VOICE 1205
// No control carries this id: the command alone stops the selected phone's talk.
#define IDC_SPYL_TALK_STOP 1206
#define IDC_SPYL_FLAG 1208
#define IDC_SPYL_MORE 1209
