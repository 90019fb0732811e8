// Resource ids of the channel search page of the left tab panels (channelfind.rc). Included by
// the script and by C++ code, so macros only.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_CHANNEL_FIND 338

#define IDC_CF_FIRST 1057
#define IDC_CF_KEYWORD 1058
#define IDC_CF_CLOSE 1059
#define IDC_CF_SEARCH 1060
#define IDC_CF_SECOND 1061
#define IDC_CF_ONLINE 1063
#define IDC_CF_CLOUD 1064
#define IDC_CF_PTZ 1065
#define IDC_CF_LIST 1133
#define IDC_CF_MORE 1140
#define IDC_CF_ONLINE_LABEL 1162
#define IDC_CF_CLOUD_LABEL 1163
#define IDC_CF_PTZ_LABEL 1164
#define IDC_CF_ALARM_LABEL 1165
#define IDC_CF_ALARM 1166
