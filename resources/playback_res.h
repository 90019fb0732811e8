// Resource ids of the recording playback and media management modules (playback.rc): the
// window menus of their grids. Included by the script and by C++ code.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// 345 is the frame's menu already: the grids' window menus take a number of their own.
#define IDR_PLAYBACK_VIDEO_MENU 348

#define ID_PLAYBACK_SNAPSHOT 32788
#define ID_PLAYBACK_RECORD 32791
#define ID_PLAYBACK_RECORD_STOP 32792
#define ID_PLAYBACK_CLOSE 32809
#define ID_PLAYBACK_LOCK 32810
#define ID_PLAYBACK_UNLOCK 32811
#define ID_PLAYBACK_MEDIA_INFO 32888
#define ID_PLAYBACK_FASTER 32926
#define ID_PLAYBACK_NORMAL 32927
#define ID_PLAYBACK_SLOWER 32928
#define ID_PLAYBACK_NEXT_PIECE 32929
#define ID_PLAYBACK_PREV_PIECE 32930
#define ID_PLAYBACK_CONTINUOUS 32955

// The quick search's span dialog.
#define IDD_LXHF_SET 392
#define IDC_LXHF_SET_KEEP 1081
#define IDC_LXHF_SET_TIME 1115
#define IDC_LXHF_SET_SPAN 1116
#define IDC_LXHF_SET_RANGE 1117

// The device tree's menu of the playback page.
#define IDR_PLAYBACK_TREE_MENU 349
#define ID_PLAYBACK_TREE_SPAN 32916
#define ID_PLAYBACK_TREE_BATCH 32917
#define ID_PLAYBACK_TREE_CLOSE 32958

// The batch download dialog of a device's recent recordings.
#define IDD_LXHF_BATCH 395
#define IDC_LXHF_BATCH_QUERY 1018
#define IDC_LXHF_BATCH_LIST 1046
#define IDC_LXHF_BATCH_SPAN 1057

// The right pane of both modules (record list or uploaded files).
#define IDD_PLAYBACK_RIGHT 341
#define IDC_PLAYBACK_RIGHT_LIST 50001

// The bottom pane of both modules: the time ruler.
#define IDD_PLAYBACK_BOTTOM 385
#define IDC_PLAYBACK_RULER 1109

// The download list page of both modules.
#define IDD_PLAYBACK_DOWNLIST 133
#define IDC_PLAYBACK_DOWN_RUNNING 1041
#define IDC_PLAYBACK_DOWN_FINISHED 1044
#define IDC_PLAYBACK_DOWN_LIST 1046
#define IDC_PLAYBACK_DOWN_DIVIDER 1073

// The device tree page of both modules.
#define IDD_PLAYBACK_TREE 132
#define IDC_PLAYBACK_TREE 1055
#define IDC_PLAYBACK_TREE_SEARCH 1054
#define IDC_PLAYBACK_TREE_START 1177
#define IDC_PLAYBACK_TREE_END 1178
#define IDC_PLAYBACK_TREE_IGNORE 1189
#define IDC_PLAYBACK_TREE_START_LABEL 1201
#define IDC_PLAYBACK_TREE_END_LABEL 1202
#define IDC_PLAYBACK_TREE_FIND 1043
#define IDC_PLAYBACK_TREE_CLOUD 1217
#define IDC_PLAYBACK_TREE_LOCAL 1218
#define IDC_PLAYBACK_TREE_PLATFORM 1219
#define IDC_PLAYBACK_TREE_NVR 1220
#define IDC_PLAYBACK_TREE_IPC 1221

// The uploaded-file list's row menu (media management).
#define IDR_PLAYBACK_FILE_MENU 350
#define ID_PLAYBACK_FILE_DOWNLOAD 32864
#define ID_PLAYBACK_FILE_STOP 32865

// The download lists' row menus: running tasks (popup 0) and finished ones (popup 1).
#define IDR_PLAYBACK_DOWNLOAD_MENU 351
#define ID_DOWNLOAD_START 32872
#define ID_DOWNLOAD_STOP 32873
#define ID_DOWNLOAD_VIEW 32874
#define ID_DOWNLOAD_DELETE 32875
