#pragma once
// The video browsing module's grid (control 4101 of its MAIN view) with its pane tool bar (close,
// mouse PTZ, snapshot, recording) over the pane last clicked, and its two pop-outs. The view that
// owns the grid gets the tool bar's commands. UI thread only.
#include "video/GridToolWnd.h"

class CPanelView;
struct DeviceInfo;

class SPYLWndMain : public GridToolWnd {
public:
    explicit SPYLWndMain(CPanelView* view);

    // The pane's two names go under the picture; the status text is also the pane's window
    // text, where tools and tests read it.
    void OnViewTextChanged(plixVideoView* view) override;
    // Shows the tool bar over the top edge of pane: mouse PTZ for a PTZ camera, recording for
    // anything but a phone.
    void PlaceMiniTool(plixVideoView* pane, const DeviceInfo* device);
};
