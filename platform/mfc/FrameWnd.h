#pragma once
// CFrameWnd: a top-level frame that keeps its view (child id AFX_IDW_PANE_FIRST) filling the
// client area. As in MFC a frame lives on the heap and deletes itself after its window is
// destroyed (PostNcDestroy); closing the application's main frame ends the message loop.
// UI thread only.
#include "platform/mfc/Wnd.h"

constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    static const CRect rectDefault;

    CFrameWnd() = default;

    BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* parent = nullptr, LPCWSTR menuName = nullptr,
                DWORD exStyle = 0, void* context = nullptr);
    // Sizes the view to the client area.
    virtual void RecalcLayout(BOOL notify = TRUE);
    void ActivateFrame(int showCmd = -1);

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void PostNcDestroy() override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};
