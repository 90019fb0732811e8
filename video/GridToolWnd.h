#pragma once
// A grid with a tool bar shown over the window last clicked, and the grid's two pop-outs. The
// modules differ only in their buttons and in how their pop-outs behave, which each describes in
// a GridToolSetup. The tool bar's buttons go to the owner's callback with the window they were
// pressed over. UI thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "video/plixGridWnd.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/plixMiniTool.h"

class InMiniTool : public plixMiniTool {
public:
    plixVideoView* Pane() const { return m_pane; }
    void SetPane(plixVideoView* pane) { m_pane = pane; }

private:
    plixVideoView* m_pane = nullptr;   // the grid's
};

struct GridToolButton {
    UINT id;                  // the command it sends
    const wchar_t* tip;
    const wchar_t* normal;
    const wchar_t* hover;
    bool capture;             // the command fills a path into a buffer it is handed
};

struct GridToolSetup {
    const GridToolButton* buttons;
    size_t buttonCount;
    UINT toolId;                    // control id of the tool bar
    const wchar_t* logName;         // how the run log names the grid
    const wchar_t* popOutTitle;
    bool popOutPtzKeys;             // the pop-out steers the camera with its keys
    bool popOutToggles;             // a second press closes the open pop-out
    bool popOutOverClient;          // the window pop-out covers the client area, not the whole grid
    DWORD fullScreenDropStyle;      // styles the full-screen pop-out loses
};

class GridToolWnd : public plixGridWnd {
public:
    // (command, payload, window pressed over) -> the command's result. payload: a 1024-byte
    // buffer for the capture commands, valid during the call.
    using ToolCommand = std::function<int(int command, UINT_PTR payload, plixVideoView* pane)>;

    GridToolWnd(const GridToolSetup& setup, ToolCommand command);
    ~GridToolWnd() override;

    void SetMiniToolEnabled(bool on) override { m_miniToolEnabled = on; }
    CWnd* GetMiniTool() override { return m_miniToolEnabled && m_tool.m_hWnd ? &m_tool : nullptr; }
    plixVideoView* MiniToolPane() const override { return m_tool.Pane(); }
    void PopOutFullScreen() override;
    void PopOutWindow() override;
    bool PoppedOut() const { return m_popOut && ::IsWindow(m_popOut); }
    // The open pop-out's window, or null.
    HWND PopOutHandle() const { return PoppedOut() ? m_popOut : nullptr; }
    // The caption pop-outs get, in place of the setup's (a module reusing another's grid).
    void SetPopOutTitle(LPCWSTR title) { m_popOutTitle = title; }
    // Puts the tool bar over the top right of pane (shown by the grid on the click).
    void PlaceMiniTool(plixVideoView* pane);
    InMiniTool& Tool() { return m_tool; }
    // As a press of the tool bar's item: the command for the bar's window.
    int OnToolCommand(int id);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()
    // Width the items after the buttons take, and a place to add them (the bar exists).
    virtual int ExtraToolWidthPx() const { return 0; }
    virtual void AddExtraToolItems(InMiniTool&) {}
    // Whether the item is a button of the setup that sends its command.
    const GridToolButton* ButtonOf(int id) const;

private:
    void PopOut(const CRect& screenRect, bool fullScreen);

    const GridToolSetup& m_setup;
    ToolCommand m_command;
    InMiniTool m_tool;
    bool m_miniToolEnabled = false;
    std::vector<std::unique_ptr<CGdiPlusBitmapResource>> m_images;   // normal, hover per button
    HWND m_popOut = nullptr;                  // the open pop-out (self-deleting), if still a window
    CString m_popOutTitle;
};
