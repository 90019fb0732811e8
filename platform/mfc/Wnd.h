/*
 * Declares the window object that the controls and dialogs of this layer build on, with thin
 * inline wrappers over the Win32 calls for its handle. Overridable functions form the message
 * path: WindowProc asks OnWndMsg, which may go through OnCommand, OnNotify or a control's
 * OnChildNotify, and DefWindowProc takes what is left. The protected On... handlers are the base
 * versions that derived handlers call; through Default they repeat the message now being handled.
 * Wrappers that return a CWnd go through FromHandle, so the result may be a temporary object.
 */
#pragma once
// CWnd: a C++ object attached to a window handle. Windows made by CreateEx or a dialog are
// attached by a creation hook before WM_NCCREATE, so the object sees every message;
// existing windows are attached by SubclassWindow. Messages go through the object's
// message map (derived class first), reflected control messages come back to the control,
// and anything unhandled reaches the window's original procedure. UI thread only.
#include <windows.h>
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/Types.h"

class CDC;
class CFont;
class CScrollBar;
class CDataExchange;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    // Null while no window is attached. For a permanent object it must match its key in the handle
    // map, so change it through Attach and Detach.
    HWND m_hWnd = nullptr;

    CWnd() = default;
    ~CWnd() override;
    // The map holds one object per handle, and the destructor may destroy the window, so two
    // copies with the same handle could not coexist.
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Handle map.
    static CWnd* FromHandle(HWND hWnd);           // temporary object for foreign windows
    static CWnd* FromHandlePermanent(HWND hWnd);  // only objects attached to a window
    // An attached window is destroyed together with the object; call Detach first if the window is
    // to live on.
    BOOL Attach(HWND hWnd);
    HWND Detach();
    // Callable on a null pointer, as in MFC (code asks parent->GetSafeHwnd() of no parent).
    HWND GetSafeHwnd() const;
    // Lets an object be passed where Win32 wants a handle. It reads the member directly, so unlike
    // GetSafeHwnd it needs a real object.
    operator HWND() const { return m_hWnd; }
    // Compares windows, not objects: a temporary and a permanent object for the same handle are
    // equal, as are two objects without windows.
    bool operator==(const CWnd& o) const { return m_hWnd == o.m_hWnd; }
    bool operator!=(const CWnd& o) const { return m_hWnd != o.m_hWnd; }

    // Creation and subclassing.
    virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, void* context = nullptr);
    // The overload that does the work; Create and the RECT version end up here, so overriding this
    // one affects them too.
    virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                          int x, int y, int width, int height, HWND hWndParent, HMENU idOrMenu,
                          LPVOID param = nullptr);
    // Not virtual. A derived class that declares any CreateEx of its own hides this one unless it
    // brings it back with a using declaration.
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, LPVOID param = nullptr);
    // May end in PostNcDestroy, so an object that deletes itself there is gone when this returns.
    virtual BOOL DestroyWindow();
    BOOL SubclassWindow(HWND hWnd);
    // The parent's window and the control must already exist; FALSE if no control has this ID.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // Overridables.
    virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);
    // Called on creation as well as on subclassing. On creation no message has been processed yet,
    // so the control's own state does not exist.
    virtual void PreSubclassWindow() {}
    // The last call for a window, with m_hWnd already null; an object on the heap can delete
    // itself here. It also runs when PreCreateWindow refuses.
    virtual void PostNcDestroy() {}
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // TRUE means handled, with the answer in *pResult; FALSE sends the message on to
    // DefWindowProc.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A parent's message about this control, offered to the control first.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Moves values between controls and members, in the direction given to UpdateData: TRUE reads
    // the controls, FALSE fills them.
    virtual void DoDataExchange(CDataExchange*) {}
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // The default processing of the message being handled now.
    LRESULT Default();
    // Null outside a message. During nested messages it gives the innermost one.
    static const MSG* GetCurrentMessage();
    // Offers pMsg to PreTranslateMessage of the target window and its parents, stopping after
    // hWndStop or the first top-level window. TRUE when one of them consumed it.
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);

    // Modal loop shared by dialogs: runs until EndModalLoop, pumping messages through
    // PreTranslateMessage.
    int RunModalLoop();
    // Only stores the result and makes the loop stop; the window is not destroyed here.
    void EndModalLoop(int result);
    BOOL ContinueModal() const { return m_modalRunning; }

    // Window state.
    DWORD GetStyle() const { return (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE); }
    DWORD GetExStyle() const { return (DWORD)::GetWindowLongW(m_hWnd, GWL_EXSTYLE); }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    // Returns the previous ID, so 0 can mean failure or a former ID of 0.
    int SetDlgCtrlID(int id) { return (int)::SetWindowLongPtrW(m_hWnd, GWLP_ID, id); }
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    // Hands out the raw handle without creating a temporary object; out must not be null.
    void GetDlgItem(int id, HWND* out) const { *out = ::GetDlgItem(m_hWnd, id); }
    // For a popup window the system returns the owner instead, which is why GetTopLevelParent
    // checks WS_CHILD before each step up.
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    // Returns the previous parent. The WS_CHILD and WS_POPUP styles are not adjusted, so the
    // caller changes them where needed.
    CWnd* SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent->GetSafeHwnd())); }
    CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
    void SetOwner(CWnd* owner) { ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)owner->GetSafeHwnd()); }
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
    CWnd* GetNextDlgTabItem(CWnd* ctl, BOOL previous = FALSE) const {
        return FromHandle(::GetNextDlgTabItem(m_hWnd, ctl->GetSafeHwnd(), previous));
    }
    // True for descendants at every depth, but not for the window itself.
    BOOL IsChild(const CWnd* w) const { return ::IsChild(m_hWnd, w->GetSafeHwnd()); }
    // Also depends on the ancestors: a window with WS_VISIBLE inside a hidden parent reports
    // FALSE.
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    // The result tells whether the window was disabled before, not whether the call succeeded.
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    // The result tells whether the window was visible before, not whether the call succeeded.
    BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }

    // Geometry.
    void GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
    // Left and top come back as 0, so right and bottom are the client width and height.
    void GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
    void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
    // Maps the rectangle as two points in one call. With a count of 2 the system keeps left and
    // right in order for mirrored windows, which converting each corner separately would not.
    void ClientToScreen(LPRECT r) const { ::MapWindowPoints(m_hWnd, nullptr, (LPPOINT)r, 2); }
    void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
    void ScreenToClient(LPRECT r) const { ::MapWindowPoints(nullptr, m_hWnd, (LPPOINT)r, 2); }
    // A null target means screen coordinates, since GetSafeHwnd then yields a null handle.
    void MapWindowPoints(CWnd* to, LPRECT r) const { ::MapWindowPoints(m_hWnd, to->GetSafeHwnd(), (LPPOINT)r, 2); }
    void MapWindowPoints(CWnd* to, LPPOINT p, UINT n) const { ::MapWindowPoints(m_hWnd, to->GetSafeHwnd(), p, n); }
    // Coordinates are relative to the parent's client area for a child and to the screen for a
    // top-level window.
    void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE) { ::MoveWindow(m_hWnd, x, y, w, h, repaint); }
    void MoveWindow(LPCRECT r, BOOL repaint = TRUE) {
        ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
    }
    // A null after is the same value as HWND_TOP, so it raises the window unless flags contain
    // SWP_NOZORDER.
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
        return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
    }
    void CenterWindow(CWnd* alternateOwner = nullptr);
    // After success the system owns the region; the caller must neither use nor delete the handle
    // again.
    int SetWindowRgn(HRGN rgn, BOOL redraw) { return ::SetWindowRgn(m_hWnd, rgn, redraw); }
    // Takes client coordinates and looks only at immediate children, whereas WindowFromPoint takes
    // screen coordinates.
    CWnd* ChildWindowFromPoint(POINT p) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, p)); }
    static CWnd* WindowFromPoint(POINT p) { return FromHandle(::WindowFromPoint(p)); }

    // Painting.
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(LPCRECT r, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, r, erase); }
    void InvalidateRgn(HRGN rgn, BOOL erase = TRUE) { ::InvalidateRgn(m_hWnd, rgn, erase); }
    void ValidateRect(LPCRECT r) { ::ValidateRect(m_hWnd, r); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    // With the default flags the window is repainted before the call returns, so OnPaint may run
    // inside it.
    BOOL RedrawWindow(LPCRECT r = nullptr, HRGN rgn = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
        return ::RedrawWindow(m_hWnd, r, rgn, flags);
    }
    // Switching drawing back on does not repaint what changed meanwhile; follow it with
    // Invalidate.
    void SetRedraw(BOOL redraw = TRUE) { ::SendMessageW(m_hWnd, WM_SETREDRAW, redraw, 0); }
    // Pair this and the two functions below with ReleaseDC on the same window.
    CDC* GetDC();
    CDC* GetWindowDC();
    CDC* GetDCEx(HRGN clip, DWORD flags);
    int ReleaseDC(CDC* dc);

    // Text and font.
    void SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
    // maxCount includes the terminating null, so a buffer of 10 holds at most 9 characters of
    // text.
    int GetWindowText(LPWSTR buf, int maxCount) const { return ::GetWindowTextW(m_hWnd, buf, maxCount); }
    void GetWindowText(CString& text) const;
    int GetDlgItemText(int id, CString& text) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    void SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }
    // A result of 0 is ambiguous without ok, which tells a real zero from a failed conversion.
    // Cast signed values back to int: the text -5 arrives as 0xFFFFFFFB.
    UINT GetDlgItemInt(int id, BOOL* ok = nullptr, BOOL isSigned = TRUE) const {
        return ::GetDlgItemInt(m_hWnd, id, ok, isSigned);
    }
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
    void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    // TRUE and FALSE match ICON_BIG and ICON_SMALL. The previous icon is returned, and the caller
    // keeps responsibility for both.
    HICON SetIcon(HICON icon, BOOL big) { return (HICON)SendMessage(WM_SETICON, big, (LPARAM)icon); }

    // Messages, timers, input.
    LRESULT SendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::SendMessageW(m_hWnd, msg, wp, lp); }
    BOOL PostMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::PostMessageW(m_hWnd, msg, wp, lp); }
    // Without proc the timer arrives as WM_TIMER. Reusing an active ID replaces that timer.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr) {
        return ::SetTimer(m_hWnd, id, elapseMs, proc);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
    // Insert-after markers of SetWindowPos.
    static const CWnd& wndTopMost();
    static const CWnd& wndNoTopMost();
    static const CWnd& wndTop();
    static const CWnd& wndBottom();

    // Scrolling.
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE) {
        return ::SetScrollInfo(m_hWnd, bar, info, redraw);
    }
    // Fills in cbSize and fMask, overwriting the caller's values. The full 32-bit nTrackPos is
    // available here, while scroll messages carry only 16 bits of position.
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL) const {
        info->cbSize = sizeof(SCROLLINFO);
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, bar, info);
    }
    int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE) {
        ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
    }
    void ShowScrollBar(UINT bar, BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, bar, show); }

protected:
    // Default handlers: the standard processing. Derived handlers call them for it.
    afx_msg int OnCreate(LPCREATESTRUCT) { return (int)Default(); }
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT) { return (BOOL)Default(); }
    afx_msg void OnDestroy() { Default(); }
    // The object is still attached at this point; AfxWndProc detaches it afterwards, so
    // self-deletion belongs in PostNcDestroy.
    afx_msg void OnNcDestroy() { Default(); }
    // The system default destroys the window; a derived handler keeps it open by not calling this.
    afx_msg void OnClose() { Default(); }
    // A derived handler must validate the area, through BeginPaint or by calling this version, or
    // WM_PAINT keeps coming.
    afx_msg void OnPaint() { Default(); }
    afx_msg void OnNcPaint() { Default(); }
    afx_msg BOOL OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
    afx_msg void OnSize(UINT, int, int) { Default(); }
    afx_msg void OnMove(int, int) { Default(); }
    afx_msg void OnTimer(UINT_PTR) { Default(); }
    afx_msg void OnShowWindow(BOOL, UINT) { Default(); }
    // Changes to the struct do reach the default processing, since the stored lParam points to the
    // same struct.
    afx_msg void OnWindowPosChanging(WINDOWPOS*) { Default(); }
    afx_msg void OnWindowPosChanged(WINDOWPOS*) { Default(); }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
    afx_msg void OnSysCommand(UINT, LPARAM) { Default(); }
    afx_msg void OnContextMenu(CWnd*, CPoint) { Default(); }
    afx_msg void OnMouseMove(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonDblClk(UINT, CPoint) { Default(); }
    afx_msg void OnRButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnRButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnRButtonDblClk(UINT, CPoint) { Default(); }
    afx_msg void OnMButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnMButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnMouseHover(UINT, CPoint) { Default(); }
    afx_msg void OnMouseLeave() { Default(); }
    // The point is in screen coordinates, unlike that of the button and move messages.
    afx_msg BOOL OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
    afx_msg int OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
    afx_msg void OnNcMouseMove(UINT, CPoint) { Default(); }
    afx_msg void OnNcMouseHover(UINT, CPoint) { Default(); }
    afx_msg void OnNcMouseLeave() { Default(); }
    afx_msg void OnNcLButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnNcLButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnNcLButtonDblClk(UINT, CPoint) { Default(); }
    afx_msg void OnNcRButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnNcRButtonUp(UINT, CPoint) { Default(); }
    afx_msg LRESULT OnNcHitTest(CPoint) { return Default(); }
    afx_msg void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
    afx_msg BOOL OnNcActivate(BOOL) { return (BOOL)Default(); }
    afx_msg void OnActivate(UINT, CWnd*, BOOL) { Default(); }
    afx_msg void OnActivateApp(BOOL, DWORD) { Default(); }
    afx_msg void OnSetFocus(CWnd*) { Default(); }
    afx_msg void OnKillFocus(CWnd*) { Default(); }
    afx_msg void OnEnable(BOOL) { Default(); }
    afx_msg void OnCancelMode() { Default(); }
    afx_msg void OnCaptureChanged(CWnd*) { Default(); }
    afx_msg UINT OnGetDlgCode() { return (UINT)Default(); }
    afx_msg BOOL OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
    afx_msg void OnKeyDown(UINT, UINT, UINT) { Default(); }
    afx_msg void OnKeyUp(UINT, UINT, UINT) { Default(); }
    afx_msg void OnChar(UINT, UINT, UINT) { Default(); }
    afx_msg void OnSysKeyDown(UINT, UINT, UINT) { Default(); }
    afx_msg void OnSysKeyUp(UINT, UINT, UINT) { Default(); }
    // These first offer the message to the child control it is about (reflection).
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);

    // Null makes DefWindowProc use the system default. It must not be AfxWndProc, which would lead
    // back here.
    WNDPROC m_pfnSuper = nullptr;   // the window's procedure before we subclassed it
    // Stays -1 if the window goes away before EndModalLoop has set a result.
    int m_modalResult = -1;
    bool m_modalRunning = false;

public:
    // Temporary-map hooks (see TempMap.h).
    void AttachTemp(HWND h) { m_hWnd = h; }
    void DetachTemp() { m_hWnd = nullptr; }
    // Attaches the object being created to its new window (creation hook).
    static void HookWindowCreate(CWnd* wnd);
    // Must follow each HookWindowCreate, also after a failed creation. Returns true if the hook
    // attached the object.
    static bool UnhookWindowCreate();
    static LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);

private:
    void SubclassNow(HWND hWnd);
    void FinishNcDestroy();
    // The hook is a free function and needs the private SubclassNow.
    friend LRESULT CALLBACK AfxCbtFilterHook(int, WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()
};

// Registers a window class once (further calls with the same name succeed at once).
BOOL AfxRegisterClass(WNDCLASSW* wc);
// Registers (once) a class with the framework's procedure and returns its generated name.
LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);
// Registers (once) a class named `name` with the framework's procedure, the given style,
// the arrow cursor and the application icon; the skinned widgets name classes after themselves.
BOOL AfxRegisterNamedClass(LPCWSTR name, UINT classStyle, HBRUSH background = nullptr);
// Asks the application object if there is one; otherwise the message is offered only along the
// chain of windows.
BOOL AfxPreTranslateMessage(MSG* pMsg);
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
