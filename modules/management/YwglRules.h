#pragma once
// Window-free rules of the business management module (YWGL): its commands, what a GIF row
// shows, which tree node opens the GIF dialog, where a new GIF goes, the pane menu's text,
// and which panel messages carry a record the panel must release.
#include <windows.h>

#include "platform/CString.h"
#include "shell/EquipNodeData.h"

namespace ywgl {

constexpr int kCmdPlayGif = 63;                    // from the GIF list: play the row's file
constexpr LPARAM kPlayGifParam = 0x12000000;
constexpr UINT kGridId = 4701;
constexpr UINT kGifListId = 50001;
// From the device page to the panel: show a device's GIFs (lParam a const CString* number).
constexpr UINT MSG_YWGL_SHOW_GIFS = WM_APP + 0x2D1;

// The text after the last "\" of a GIF's path, or the whole path when it has none.
CString GifFileName(const CString& path);

// A GIF row on two lines: the file name and, right-aligned 25 pixels before the edge, the end
// date; under them the start date. The name gives way to the date (it is cut with "...").
struct GifRowRects {
    RECT name, endDate, startDate;
};
GifRowRects LayoutGifRow(const RECT& cell, int endDateWidth);

enum class GifDialogChoice { NoSelection, Open, WrongKind };
// What "GIF制作" does for the selected tree node (hasNode false: nothing selected).
GifDialogChoice ChooseGifDialog(bool hasNode, EquipNodeKind kind, bool hasDevice);

// The first item of the pane menu: what choosing it will do to the picture.
const wchar_t* GifPlayMenuText(bool animating);

// <folder>\<safe device name>_<YYYYMMDD_HHMMSS>.gif
CString GifOutputPath(const CString& folder, const CString& deviceName, const SYSTEMTIME& now);

// Messages whose wParam may be a panel record this panel must give back: its own family's
// and the playback family's, which its LEFT and MAIN views send.
bool IsPanelRecordMessage(UINT message);

}  // namespace ywgl
