#pragma once
// The video browsing module's grid (control 4101 of its MAIN view) with the pane tool bar
// InMiniTool_spyl that it shows over the pane last clicked, and its two pop-outs. The grid owns
// the tool bar; the view that owns the grid gets the tool bar's commands. UI thread only.
#include <memory>

#include "video/plixGridWnd.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/plixMiniTool.h"

class CPanelView;
struct DeviceInfo;

class InMiniTool_spyl : public plixMiniTool {
public:
    // Enables the mouse-PTZ button for a PTZ camera and the recording button for non-phones.
    void PlaceOn(plixVideoView* pane, const DeviceInfo* device);
    plixVideoView* Pane() const { return m_pane; }

private:
    plixVideoView* m_pane = nullptr;   // the grid's
};

class SPYLWndMain : public plixGridWnd {
public:
    explicit SPYLWndMain(CPanelView* view) : m_view(view) {}
    ~SPYLWndMain() override;

    void SetMiniToolEnabled(bool on) override { m_miniToolEnabled = on; }
    CWnd* GetMiniTool() override { return m_miniToolEnabled && m_tool.m_hWnd ? &m_tool : nullptr; }
    void PopOutFullScreen() override;
    void PopOutWindow() override;
    // The pane's two names go under the picture; the status text is also the pane's window
    // text, where tools and tests read it.
    void OnViewTextChanged(plixVideoView* view) override;
    // Shows the tool bar over the top edge of pane.
    void PlaceMiniTool(plixVideoView* pane, const DeviceInfo* device);
    InMiniTool_spyl& Tool() { return m_tool; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()

private:
    void PopOut(const CRect& screenRect, bool fullScreen);
    int OnToolCommand(int id);

    CPanelView* m_view;                       // owns this grid
    InMiniTool_spyl m_tool;
    bool m_miniToolEnabled = false;
    std::unique_ptr<CGdiPlusBitmapResource> m_images[8];
    HWND m_popOut = nullptr;                  // the open pop-out (self-deleting), if still a window
};
