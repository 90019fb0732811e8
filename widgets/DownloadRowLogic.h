#pragma once
// What a download-list row shows and what a click on its buttons means, by row state.
// No windows here.
#include <windows.h>

namespace widgets {

enum class DownloadRowState { Failed, Waiting, Downloading, Finished };

// Provider states: above 1 counts as finished, below 0 as failed.
DownloadRowState DownloadStateFromInt(int state);

constexpr int kDownloadCodePlay = 0;
constexpr int kDownloadCodeOpenFile = 1;
constexpr int kDownloadCodeDelete = 2;
constexpr int kDownloadCodeStart = 3;
constexpr int kDownloadCodeStop = 5;
constexpr int kDownloadCodeNone = 6;      // a downloading row's empty first position

constexpr int kDownloadButtonPx = 20;
constexpr int kDownloadButtonsPx = 60;

// The buttons' area: 60 px ending 4 px before the row's right edge, on its lower half.
RECT DownloadButtonArea(const RECT& row);
// Button index by the offset into the area: 0, 1, 2; -1 outside it.
int DownloadButtonAt(int offsetX);
// The notification code of a click; kDownloadCodeNone means "send nothing".
int DownloadClickCode(DownloadRowState state, int button);
// Whether a button of this row reacts to the mouse (hover, press, tip).
bool DownloadButtonActive(DownloadRowState state, int button);
// Tip of a button, or nullptr when it has none.
const WCHAR* DownloadButtonTip(DownloadRowState state, int button);
// Status text of waiting and failed rows; nullptr for the others (the provider gives theirs).
const WCHAR* DownloadFixedStatus(DownloadRowState state);

}  // namespace widgets
