#pragma once
// The right-click menu of a list of recordings or files (recording playback's record list,
// business management's GIF list): "下载视频", "下载选中文件" when several rows are selected.
#include <cstddef>

#include "platform/mfc/afxwin.h"

// Loads the menu into menu and answers its popup; null when no row is selected or the menu
// cannot be loaded. The caller owns menu.
CMenu* LoadRecordRowMenu(CMenu& menu, size_t selectedRows);
