// Resource ids of the main frame's resource script (frame.rc): the module bar, the exit
// question, the alarm pop-up's window and the personal-centre menu. Included by the script
// and by C++ code.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDR_MAIN_FRAME 128
#define IDD_MAIN_BAR 128
#define IDR_MAIN_MENU 345
#define IDD_ALARM_NOTICE 382
#define IDD_MAIN_EXIT 387

// Module bar.
#define IDC_BAR_VIDEO 1000
#define IDC_BAR_PLAYBACK 1001
#define IDC_BAR_ALARM 1002
#define IDC_BAR_LOGS 1003
#define IDC_BAR_MAP 1004
#define IDC_BAR_TVWALL 1005
#define IDC_BAR_USER 1006
#define IDC_BAR_BUSINESS 1007
#define IDC_BAR_MEDIA 1010
#define IDC_BAR_VERSION 1011
#define IDC_BAR_LOGO 1044
#define IDC_BAR_POINTER 1047
#define IDC_BAR_REPORT 1224

// Exit question.
#define IDC_EXIT_CLOSE 1059
#define IDC_EXIT_KEEP_SCENE 1081
#define IDC_EXIT_CAPTION 1095

// Alarm pop-up.
#define IDC_ALARM_MONITOR 1107
#define IDC_ALARM_MORE 1140
#define IDC_ALARM_DEVICE 1142
#define IDC_ALARM_TIME 1143
#define IDC_ALARM_CONTENT 1144
#define IDC_ALARM_NUMBER 1145
#define IDC_ALARM_NUMBER_LABEL 1218

// Personal-centre menu.
#define ID_USER_SETTINGS 32993
#define ID_USER_PASSWORD 32994
#define ID_USER_LOGOFF 32995
