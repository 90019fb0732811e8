// Resource ids of the video browsing module (preview.rc): the device page, the duration dialog,
// the cruise strategy dialogs and the pane menu. Included by the script and by C++ code.
#pragma once

// Only macros work here, because a resource compiler reads preprocessor lines but not C++
// declarations.
#define IDD_SPYL_EQUIPMENT 101
#define IDD_CRUISE_STRATEGY 407
#define IDD_CRUISE_STRATEGY_SET 408
#define IDD_START_CLOUD_RECORD 413
// 345 is the frame's menu already: the pane menu takes a number of its own.
#define IDR_SPYL_VIDEO_MENU 347
#define IDR_SPYL_TREE_MENU 346

// spylright_res.h defines this name with the same value, which lets one source include both
// headers; change the two together.
#define IDC_SPYL_SEARCH 1043
#define IDC_SPYL_TREE 1053
#define IDC_SPYL_SEPARATOR 1094
#define IDC_SPYL_MINITOOL 3000
#define IDC_SPYL_PATROL_LABEL 3001
#define IDC_SPYL_PATROL_EDIT 3002
#define IDC_SPYL_PATROL_BUTTON 3003
#define IDC_SPYL_GRID_TOOL 1064

#define IDC_CLOUD_RECORD_EDIT 1187
#define IDC_CLOUD_RECORD_MESSAGE 1195
#define IDC_CLOUD_RECORD_LABEL 1196

// The day ids do not run in order: IDC_CRUISE_MON + 1 is 1047, not IDC_CRUISE_TUE (1068), so a
// loop over the week needs a table.
#define IDC_CRUISE_MON 1046
#define IDC_CRUISE_TUE 1068
#define IDC_CRUISE_WED 1048
#define IDC_CRUISE_THU 1049
#define IDC_CRUISE_FRI 1050
#define IDC_CRUISE_SAT 1051
#define IDC_CRUISE_SUN 1052
#define IDC_CRUISE_LABEL_FIRST 1162
#define IDC_CRUISE_NEW 1170
#define IDC_CRUISE_ROUTE 1171
#define IDC_CRUISE_DAY 1173
#define IDC_CRUISE_START 1174
#define IDC_CRUISE_END 1175
#define IDC_CRUISE_MODIFY 1176
#define IDC_CRUISE_DELETE 1177

// WM_COMMAND carries the id in 16 bits, and handlers see only that number. Some values, such as
// 32788 and 32791, are also playback menu ids, so they must be handled by the module whose menu
// was open.
#define IDM_VIDEO_SwitchChild 32780
#define IDM_VIDEO_OriginalSize 32782
#define IDM_VIDEO_Snapshot 32788
#define IDM_VIDEO_LockCamera 32789
#define IDM_VIDEO_UnlockCamera 32790
#define IDM_VIDEO_Record 32791
#define IDM_VIDEO_RecordStop 32792
#define IDM_VIDEO_CircleRight90 32798
#define IDM_VIDEO_CircleLeft90 32799
#define IDM_VIDEO_Close 32809
#define IDM_VIDEO_LockWindows 32810
#define IDM_VIDEO_UnlockWindows 32811
#define IDM_VIDEO_Info 32888
#define IDM_VIDEO_Settings 32921
#define IDM_VIDEO_FitWindow 32924
#define IDM_VIDEO_Playback 32949
#define IDM_VIDEO_CloudRecord 32986
#define IDM_VIDEO_CloudRecordStop 32987
#define IDM_VIDEO_Call 33006
#define IDM_VIDEO_Chat 33007
#define IDM_VIDEO_Mark 33008
#define IDM_VIDEO_TalkStore 33009

// None of these values occurs among the IDM_VIDEO ids, so one window can handle both sets. A new
// id must avoid both: 32888, for instance, is IDM_VIDEO_Info.
#define IDM_TREE_RECORD_ON 32855
#define IDM_TREE_RECORD_OFF 32856
#define IDM_TREE_RENAME_DEVICE 32878
#define IDM_TREE_MOVE_DEVICE 32879
#define IDM_TREE_ADD_POINT 32880
#define IDM_TREE_RENAME_POINT 32883
#define IDM_TREE_DELETE_POINT 32884
#define IDM_TREE_MOVE_POINT 32885
#define IDM_TREE_BUSINESS_GROUP 32887
#define IDM_TREE_PLAYBACK 32890
#define IDM_TREE_USER_VIEW 32894
#define IDM_TREE_PLAY 32943
#define IDM_TREE_STOP 32958
#define IDM_TREE_CRUISE 32966
#define IDM_TREE_LOCK 32973
#define IDM_TREE_UNLOCK 32974
#define IDM_TREE_CLOUD_RECORD 32975
#define IDM_TREE_CLOUD_RECORD_STOP 32976
