/*
 * Loads the playback file menu for a list's right-click and relabels its download item when
 * several rows are selected.
 */
#include "widgets/RecordRowMenu.h"

#include "resources/playback_res.h"

CMenu* LoadRecordRowMenu(CMenu& menu, size_t selectedRows) {
    if (selectedRows == 0 || !menu.LoadMenu(IDR_PLAYBACK_FILE_MENU)) return nullptr;
    CMenu* popup = menu.GetSubMenu(0);
    // The command ID stays the same, so one handler serves both captions. The popup belongs to
    // menu and lives no longer than it.
    if (popup && selectedRows > 1)
        popup->ModifyMenu(ID_PLAYBACK_FILE_DOWNLOAD, MF_BYCOMMAND | MF_STRING, ID_PLAYBACK_FILE_DOWNLOAD, L"下载选中文件");
    return popup;
}
