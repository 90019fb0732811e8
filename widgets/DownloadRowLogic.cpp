/*
 * Turns a provider's integer state into a row state, then answers from that state and a button
 * index what a click sends, which buttons react and which tip they show. The functions keep no
 * state and may be called in any order. The offset DownloadButtonAt expects is measured from the
 * left edge of the rectangle that DownloadButtonArea returns.
 */
#include "widgets/DownloadRowLogic.h"

namespace widgets {

DownloadRowState DownloadStateFromInt(int state) {
    if (state < 0)
        return DownloadRowState::Failed;
    if (state == 0)
        return DownloadRowState::Waiting;
    if (state == 1)
        return DownloadRowState::Downloading;
    return DownloadRowState::Finished;
}

RECT DownloadButtonArea(const RECT& row) {
    // A row with top 100, bottom 140 and right 300 gives x 236 to 296 and y 120 to 140.
    int middle = row.top + (row.bottom - row.top) / 2;
    return RECT{row.right - 64, middle, row.right - 4, row.bottom};
}

int DownloadButtonAt(int offsetX) {
    if (offsetX < 0 || offsetX >= kDownloadButtonsPx)
        return -1;
    return offsetX < 20 ? 0 : offsetX < 40 ? 1 : 2;
}

int DownloadClickCode(DownloadRowState state, int button) {
    bool busyOrDone = state == DownloadRowState::Downloading || state == DownloadRowState::Finished;
    // Waiting and failed rows answer "start" for whatever index comes in; DownloadButtonActive is
    // what limits them to button 2.
    if (!busyOrDone)
        return kDownloadCodeStart;
    switch (button) {
    case 0:
        // Only a finished row can play.
        return state == DownloadRowState::Finished ? kDownloadCodePlay : kDownloadCodeNone;
    case 1:
        return kDownloadCodeOpenFile;
    case 2:
        return kDownloadCodeDelete;
    default:
        return kDownloadCodeStop;
    }
}

bool DownloadButtonActive(DownloadRowState state, int button) {
    switch (state) {
    case DownloadRowState::Finished:
        return button >= 0 && button <= 2;
    case DownloadRowState::Downloading:
        return button >= 0 && button <= 2;
    default:
        return button == 2;
    }
}

const WCHAR* DownloadButtonTip(DownloadRowState state, int button) {
    switch (state) {
    case DownloadRowState::Finished:
        return button == 0 ? L"播放" : button == 1 ? L"查看文件" : button == 2 ? L"删除下载" : nullptr;
    case DownloadRowState::Downloading:
        return button == 1 ? L"查看文件" : button == 2 ? L"删除下载" : nullptr;
    default:
        return button == 2 ? L"开始下载" : nullptr;
    }
}

const WCHAR* DownloadFixedStatus(DownloadRowState state) {
    if (state == DownloadRowState::Waiting)
        return L"等待下载中";
    if (state == DownloadRowState::Failed)
        return L"下载失败或取消";
    return nullptr;
}

}  // namespace widgets
