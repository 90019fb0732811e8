/*
 * Pure functions without windows or kept state: they derive names, paths, row rectangles and
 * choices from their arguments alone.
 */
#include "modules/management/YwglRules.h"

#include <algorithm>

#include "common/SafeFileName.h"
#include "shell/PanelIds.h"

namespace ywgl {

CString GifFileName(const CString& path) {
    int slash = path.ReverseFind(L'\\');
    // For "C:\gif\a.gif" the last backslash is at 6, so the text from 7 on, "a.gif", is returned.
    // A path ending in a backslash gives an empty name.
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

GifRowRects LayoutGifRow(const RECT& cell, int endDateWidth) {
    constexpr int kPadPx = 4;         // text off the row's left edge
    constexpr int kDateInsetPx = 25;  // the date ends this far before the right edge
    constexpr int kGapPx = 8;         // between the name and the date
    // For a cell 0,0,200,40 and a date 70 wide, left is 4 and middle 20; the date spans 105 to
    // 175, the name 4 to 97 and the start date 4 to 196. In a narrow cell the limits against left
    // make a rectangle empty instead of reversed.
    const LONG left = std::min(cell.left + kPadPx, cell.right);
    const LONG middle = cell.top + (cell.bottom - cell.top) / 2;
    GifRowRects r{};
    r.endDate.right = std::max(left, cell.right - kDateInsetPx);
    r.endDate.left = std::max(left, r.endDate.right - std::max(0, endDateWidth));
    r.endDate.top = cell.top;
    r.endDate.bottom = middle;
    r.name = {left, cell.top, std::max(left, r.endDate.left - kGapPx), middle};
    r.startDate = {left, middle, std::max(left, cell.right - kPadPx), cell.bottom};
    return r;
}

GifDialogChoice ChooseGifDialog(bool hasNode, EquipNodeKind kind, bool hasDevice) {
    if (!hasNode) return GifDialogChoice::NoSelection;
    return kind == EquipNodeKind::Device && hasDevice ? GifDialogChoice::Open : GifDialogChoice::WrongKind;
}

const wchar_t* GifPlayMenuText(bool animating) { return animating ? L"停止播放" : L"开始播放"; }

CString GifOutputPath(const CString& folder, const CString& deviceName, const SYSTEMTIME& now) {
    CString root = folder;
    // "D:\gif\" and "D:\gif" therefore give the same path.
    root.TrimRight(L'\\');
    CString name;
    name.Format(L"%s_%04d%02d%02d_%02d%02d%02d.gif", SafeFileNameComponent(deviceName, 40).GetString(),
                now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    return root + L"\\" + name;
}

bool IsPanelRecordMessage(UINT message) {
    return (message >= MSG_YWGL_BASE && message < MSG_YWGL_BASE + 100) ||
           (message >= MSG_LXHF_BASE && message < MSG_LXHF_BASE + 100);
}

}  // namespace ywgl
