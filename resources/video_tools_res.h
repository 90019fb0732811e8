// Resource ids of the snapshot viewer, the stream statistics dialog and the command bar above
// a module's video grid (video_tools.rc). Included by the script and by C++ code, so macros only.
#pragma once

#define IDD_WATCH_CMD_BAR 320
#define IDD_IMAGE_FOCUS 366
#define IDD_VIDEO_INFO 384

#define IDC_IMAGE_FOCUS_PICTURE 1000
#define IDC_IMAGE_FOCUS_SAVE 1059
#define IDC_IMAGE_FOCUS_PRINT 1076
#define IDC_IMAGE_FOCUS_CLOSE 1077
#define IDC_IMAGE_FOCUS_ZOOM 1078

#define IDC_VIDEO_INFO_TITLE 1058
#define IDC_VIDEO_INFO_LIST 1154

#define IDC_CMDBAR_SPLIT 1024
#define IDC_CMDBAR_GRID16 1026
#define IDC_CMDBAR_GRID13 1028
#define IDC_CMDBAR_GRID10 1029
#define IDC_CMDBAR_GRID9 1031
#define IDC_CMDBAR_GRID8 1032
#define IDC_CMDBAR_GRID7 1034
#define IDC_CMDBAR_GRID6 1036
#define IDC_CMDBAR_GRID4 1038
#define IDC_CMDBAR_GRID1 1039
#define IDC_CMDBAR_CLOSE_ALL 1040
#define IDC_CMDBAR_HIDDEN_N 1041
#define IDC_CMDBAR_CLOSE 1042
#define IDC_CMDBAR_HIDDEN_R 1043
#define IDC_CMDBAR_FULL 1048
#define IDC_CMDBAR_LABEL 1050
