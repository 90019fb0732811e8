#pragma once
// A grid in a window of its own (the pop-out of layouts 9 and 10): resizable, maximisable,
// Esc closes it. With PTZ keys on, the arrows and the wheel steer the focus pane's camera and
// "1"-"6" maximise windows 0-5. Its grid's notifications go to the owner; closing tells the
// owner (MSG_POPUP_CLOSED, wParam the grid) while the grid still exists. Modeless and
// self-deleting: it deletes itself in PostNcDestroy. UI thread only.
#include "video/PopOutRules.h"
#include "widgets/plixDialog.h"

class plixGridWnd;

class CDlgForGridWnd : public plixDialog {
public:
    static constexpr UINT kGridId = 4001;

    // grid: created here when it has no window yet, else moved into the pop-out; the caller
    // keeps owning the C++ object. owner: gets the notifications and MSG_POPUP_CLOSED.
    CDlgForGridWnd(plixGridWnd* grid, CWnd* owner, const CRect& screenRect, bool ptzKeys);
    // Opens the window; false (and nothing to delete) when it could not be created.
    static CDlgForGridWnd* Open(plixGridWnd* grid, CWnd* owner, const CRect& screenRect, bool ptzKeys);
    // A grid's pop-out button: closes the pop-out popOut names (the grid's record of it), or
    // opens one captioned caption over screenRect with the grid's parent as owner, announces
    // it to that parent (MSG_GRID_POPOUT, wParam the grid, lParam the pop-out) and shows it,
    // maximised without a frame when fullScreen. Returns the new pop-out, null after a close.
    static CDlgForGridWnd* Toggle(plixGridWnd* grid, HWND& popOut, LPCWSTR caption, const CRect& screenRect,
                                  bool fullScreen, bool ptzKeys);

    plixGridWnd* Grid() const { return m_grid; }
    // Keeps the cursor shown while maximised (a caller that needs it on screen).
    void SetKeepCursor(bool keep) { m_keepCursor = keep; }
    bool CursorHidden() const { return m_cursor.Hidden(); }
    int LastPtzCommand() const { return m_gate.Last(); }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    void PostNcDestroy() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnNcLButtonDblClk(UINT hit, CPoint pt);
    afx_msg LRESULT OnSelfMessage(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()

private:
    bool HandleKey(const MSG& msg);
    void SendPtz(int command);
    void Close();

    plixGridWnd* m_grid;          // the caller's
    CWnd* m_owner;                // borrowed
    CRect m_screenRect;
    bool m_ptzKeys;
    bool m_keepCursor = false;
    video::PtzCommandGate m_gate;
    video::CursorHider m_cursor;
};
