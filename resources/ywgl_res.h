// Resource ids of the business management module (ywgl.rc). Included by the script and by
// C++ code, so macros only.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_YWGL_LEFT 423
#define IDR_YWGL_GIF_MENU 442
#define IDR_YWGL_TREE_MENU 443

#define IDC_YWGL_SEARCH 1043
#define IDC_YWGL_MAKE_GIF 1054
#define IDC_YWGL_TREE 1055
#define IDC_YWGL_STATUS 1110

#define ID_YWGL_TREE_QUERY_SET 32916
#define ID_YWGL_TREE_DOWNLOAD 32917
#define ID_YWGL_TREE_CLOSE_VIDEO 32958
#define ID_YWGL_GIF_PLAY 33019
#define ID_YWGL_GIF_FULLSCREEN 33020
