/*
 * Connects window handles to C++ objects and routes their messages. Creation and subclassing both
 * enter the object in the shared handle map and put AfxWndProc into the window, keeping the
 * earlier procedure for default processing. AfxWndProc records the current message and calls
 * WindowProc, which tries the object's handlers and otherwise falls back to that kept procedure.
 * The link is undone after WM_NCDESTROY has been handled, and the object may delete itself then.
 * Modal loops, centring and class registration build on this.
 */
#include "platform/mfc/Wnd.h"

#include "platform/mfc/Menu.h"

#include <unordered_map>
#include "platform/PumpWait.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Gdi.h"
#include "platform/mfc/TempMap.h"

namespace {

struct WndThreadState {
    std::unordered_map<HWND, CWnd*> permanent;   // objects attached to their windows
    CWnd* creating = nullptr;                    // object waiting for its window (creation hook)
    HHOOK cbtHook = nullptr;
    // Counts creations in progress, since a handler may create further windows during one; the
    // hook is removed when the count returns to zero.
    int hookDepth = 0;
    // Points into the stack frame of the running AfxWndProc call, so it must not be kept after the
    // handler returns.
    const MSG* current = nullptr;                // message being handled now
};

// Plain globals, not thread_local: GCC loses `this` around __tls_get_addr inside CALLBACK
// (ms_abi) functions such as the window procedure. Windows live on the UI thread only.
WndThreadState& State() {
    // Built at the first call, so objects constructed during static initialisation can already use
    // the map.
    static WndThreadState state;
    return state;
}

bool IsCodeKey(UINT key) {
    return key == WM_COMMAND || key == WM_NOTIFY || key == WM_REFLECT_BASE + WM_COMMAND ||
           key == WM_REFLECT_BASE + WM_NOTIFY;
}

// The child control a parent-side message is about, or null.
HWND ChildOfMessage(HWND parent, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
    case WM_HSCROLL: case WM_VSCROLL: case WM_CHARTOITEM: case WM_VKEYTOITEM:
        // A window's own scroll bars send a null lParam, so those messages yield no child.
        return (HWND)lParam;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // For a menu item hwndItem holds a menu handle, which must not be looked up as a window.
        return dis->CtlType == ODT_MENU ? nullptr : dis->hwndItem;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // This struct carries no window handle, so the control has to be found by its ID.
        return mis->CtlType == ODT_MENU ? nullptr : ::GetDlgItem(parent, (int)mis->CtlID);
    }
    case WM_DELETEITEM:
        return reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->hwndItem;
    case WM_COMPAREITEM:
        return reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem;
    default:
        return nullptr;
    }
}

// Relies on the WM_CTLCOLOR messages having consecutive values, from MSGBOX up to STATIC.
bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

}  // namespace

// Runs inside CreateWindowExW, with the new handle in wParam, before the window receives its first
// message.
LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    WndThreadState& st = State();
    if (code == HCBT_CREATEWND && st.creating) {
        CWnd* wnd = st.creating;
        // Cleared before the object is attached, so a window created from PreSubclassWindow does
        // not take the same object. The null also tells UnhookWindowCreate that the attachment
        // took place.
        st.creating = nullptr;
        wnd->SubclassNow((HWND)wParam);
        wnd->PreSubclassWindow();
    }
    return ::CallNextHookEx(st.cbtHook, code, wParam, lParam);
}

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    // The null entry ends the table. CWnd maps no message itself, so messages without a derived
    // handler go on to reflection or default processing.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}

CWnd::~CWnd() {
    // The derived parts are already gone here, so handlers run by this destruction see CWnd's own
    // virtual functions. A class whose handlers must see WM_DESTROY has to destroy its window
    // earlier.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    // Reached with a handle by objects that are not in the map, such as temporary ones; their
    // window is left alone.
    if (m_hWnd) Detach();
}

HWND CWnd::GetSafeHwnd() const {
    const CWnd* self = this;
    asm("" : "+r"(self));   // keep the null test: the compiler may not assume `this` is set here
    return self ? self->m_hWnd : nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    if (!hWnd) return nullptr;
    auto& map = State().permanent;
    auto it = map.find(hWnd);
    return it == map.end() ? nullptr : it->second;
}

// AfxWndProc looks only in the permanent map, so a temporary object receives no messages. Do not
// store the returned pointer unless the window is known to have a permanent object.
CWnd* CWnd::FromHandle(HWND hWnd) {
    if (CWnd* w = FromHandlePermanent(hWnd)) return w;
    return AfxTempMap<CWnd, HWND>::Get(hWnd);
}

BOOL CWnd::Attach(HWND hWnd) {
    // Keeps the relation one to one: an object has at most one window and a window at most one
    // permanent object.
    if (!hWnd || m_hWnd || FromHandlePermanent(hWnd)) return FALSE;
    State().permanent[hWnd] = this;
    m_hWnd = hWnd;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) {
        auto& map = State().permanent;
        auto it = map.find(h);
        // A temporary object for the same handle must not evict the permanent one, hence the
        // comparison with this.
        if (it != map.end() && it->second == this) map.erase(it);
    }
    m_hWnd = nullptr;
    return h;
}

void CWnd::SubclassNow(HWND hWnd) {
    // The map entry has to exist before the procedure is exchanged, or AfxWndProc would find no
    // object and use default processing.
    Attach(hWnd);
    auto old = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)&CWnd::AfxWndProc);
    // Storing AfxWndProc as its own predecessor would make DefWindowProc call back into it without
    // end, so the system default stands in.
    if (old != &CWnd::AfxWndProc) m_pfnSuper = old;
    else if (!m_pfnSuper) m_pfnSuper = ::DefWindowProcW;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!Attach(hWnd)) return FALSE;
    // Runs before the procedure is exchanged, whereas the creation hook exchanges it first. In
    // both cases m_hWnd is already set.
    PreSubclassWindow();
    auto old = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)&CWnd::AfxWndProc);
    if (!old) {
        Detach();
        return FALSE;
    }
    m_pfnSuper = old == &CWnd::AfxWndProc ? ::DefWindowProcW : old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    HWND item = ::GetDlgItem(parent->GetSafeHwnd(), (int)id);
    return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (m_hWnd && m_pfnSuper) ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::HookWindowCreate(CWnd* wnd) {
    WndThreadState& st = State();
    // One hook for the current thread serves nested creations too.
    if (!st.cbtHook) st.cbtHook = ::SetWindowsHookExW(WH_CBT, AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
    ++st.hookDepth;
    st.creating = wnd;
}

bool CWnd::UnhookWindowCreate() {
    WndThreadState& st = State();
    bool attached = st.creating == nullptr;
    // If creation failed before the hook ran, the object would still be waiting and the next
    // window created would be attached to it.
    st.creating = nullptr;
    if (--st.hookDepth == 0 && st.cbtHook) {
        ::UnhookWindowsHookEx(st.cbtHook);
        st.cbtHook = nullptr;
    }
    return attached;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs) {
    if (!cs.lpszClass) {
        AfxRegisterNamedClass(L"AfxWnd", CS_DBLCLKS);
        cs.lpszClass = L"AfxWnd";
    }
    return TRUE;
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void*) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
    // Turns edges into a position and size: (10,20,110,70) becomes x 10, y 20, width 100, height
    // 50. For a child window the menu argument carries the control ID.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent->GetSafeHwnd(), (HMENU)(UINT_PTR)id, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND hWndParent, HMENU idOrMenu, LPVOID param) {
    if (m_hWnd) return FALSE;
    CREATESTRUCTW cs = {};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = style;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = hWndParent;
    cs.hMenu = idOrMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs)) {
        // Gives a self-deleting object its chance to go although no window was made, so the caller
        // must not touch such an object after FALSE.
        PostNcDestroy();
        return FALSE;
    }
    HookWindowCreate(this);
    HWND h = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                               cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    UnhookWindowCreate();
    // The order of the tests matters: when creation fails, PostNcDestroy may already have deleted
    // this object, and the null handle keeps m_hWnd from being read.
    return h != nullptr && m_hWnd == h;
}

BOOL CWnd::DestroyWindow() {
    HWND h = m_hWnd;
    if (!h) return FALSE;
    // Asked beforehand because the system call below sends WM_NCDESTROY, which may delete this
    // object. After it, members are touched only for an object outside the map.
    bool permanent = FromHandlePermanent(h) == this;
    BOOL ok = ::DestroyWindow(h);
    if (!permanent) m_hWnd = nullptr;
    return ok;
}

void CWnd::FinishNcDestroy() {
    HWND h = m_hWnd;
    // If other code has subclassed the window on top of this one, its procedure is current and
    // stays in place.
    if ((WNDPROC)::GetWindowLongPtrW(h, GWLP_WNDPROC) == &CWnd::AfxWndProc && m_pfnSuper)
        ::SetWindowLongPtrW(h, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    // Must come before PostNcDestroy, so that a destructor run from there finds no handle and does
    // not destroy the window again.
    Detach();
    PostNcDestroy();   // may delete this
}

LRESULT CALLBACK CWnd::AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(hWnd);
    // Covers a window that still has this procedure although its object has been detached.
    if (!wnd) return ::DefWindowProcW(hWnd, message, wParam, lParam);
    WndThreadState& st = State();
    MSG cur = {};
    cur.hwnd = hWnd;
    cur.message = message;
    cur.wParam = wParam;
    cur.lParam = lParam;
    // Handlers can send messages that re-enter this function. With the outer message restored
    // afterwards, a WM_SIZE handler that sends WM_SETTEXT can still call Default for its WM_SIZE.
    const MSG* previous = st.current;
    st.current = &cur;
    LRESULT result = 0;
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (...) {
        // No exception may leave a message handler into the system's code.
        ::OutputDebugStringA("lumaris: exception escaped a message handler\n");
    }
    st.current = previous;
    if (message == WM_NCDESTROY) {
        // Looked up afresh, because the handler may have detached or deleted the object that wnd
        // points to.
        if (CWnd* still = FromHandlePermanent(hWnd)) still->FinishNcDestroy();
    }
    return result;
}

const MSG* CWnd::GetCurrentMessage() { return State().current; }

LRESULT CWnd::Default() {
    // Replays the message with its original parameters; outside a message there is nothing to
    // replay and the result is 0.
    const MSG* m = State().current;
    return m ? DefWindowProc(m->message, m->wParam, m->lParam) : 0;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        LRESULT r = 0;
        // Returning FALSE without a valid header keeps OnNotify free to read it unchecked.
        if (!nm || !nm->hwndFrom || !OnNotify(wParam, lParam, &r)) return FALSE;
        *pResult = r;
        return TRUE;
    }
    // Owner-drawn menu items go to the CMenu that drew them into the menu.
    if ((message == WM_DRAWITEM || message == WM_MEASUREITEM) && CMenu::DispatchOwnerDraw(message, lParam)) {
        *pResult = TRUE;
        return TRUE;
    }
    UINT key = message;
    UINT kind = 0;
    if (IsCtlColor(message)) {
        // All colour messages share one map key, and the kind tells them apart: MSGBOX gives 0,
        // STATIC gives 6.
        key = WM_CTLCOLOR;
        kind = message - WM_CTLCOLORMSGBOX;
    }
    if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), key, 0, 0)) {
        LRESULT r = 0;
        // A handler that declines sends the message straight to default processing; the reflection
        // below is not tried.
        if (!e->pfn(this, kind, wParam, lParam, &r)) return FALSE;
        *pResult = r;
        return TRUE;
    }
    // No handler here: a message about a child control goes back to that control.
    if (HWND child = ChildOfMessage(m_hWnd, message, wParam, lParam)) {
        CWnd* c = FromHandlePermanent(child);
        LRESULT r = 0;
        if (c && c != this && c->OnChildNotify(message, wParam, lParam, &r)) {
            *pResult = r;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Menu and accelerator commands have a null lParam and skip the control. For a control, wParam
    // 0x03000064 splits into ID 100 and code 0x300.
    if (HWND ctl = (HWND)lParam) {
        CWnd* c = FromHandlePermanent(ctl);
        LRESULT r = 0;
        if (c && c != this && c->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
    }
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    CWnd* c = FromHandlePermanent(nm->hwndFrom);
    // The control gets the first say; only if it declines is this window's own map searched by
    // code and ID.
    if (c && c != this && c->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_NOTIFY, nm->code, (UINT)nm->idFrom);
    return e ? e->pfn(this, (UINT)nm->idFrom, wParam, lParam, pResult) : FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The offset keeps a reflected message apart from the same message sent to the control itself,
    // so both can have handlers in one map.
    UINT key = WM_REFLECT_BASE + message;
    UINT code = 0;
    UINT kind = 0;
    if (message == WM_COMMAND) {
        code = HIWORD(wParam);
    } else if (message == WM_NOTIFY) {
        code = reinterpret_cast<NMHDR*>(lParam)->code;
    } else if (IsCtlColor(message)) {
        key = WM_REFLECT_BASE + WM_CTLCOLOR;
        kind = message - WM_CTLCOLORMSGBOX;
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), key, code, 0);
    if (!e) return FALSE;
    LRESULT r = 0;
    BOOL handled = e->pfn(this, kind, wParam, lParam, &r);
    // A caller that needs no result may pass null, as ReflectLastMsg does by default.
    if (handled && pResult) *pResult = r;
    return handled;
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    CWnd* c = FromHandlePermanent(hWndChild);
    const MSG* m = GetCurrentMessage();
    // Without an attached object there are no handlers to ask, and outside a message there is
    // nothing to reflect.
    if (!c || !m) return FALSE;
    return c->OnChildNotify(m->message, m->wParam, m->lParam, pResult);
}

// Reached when a derived handler calls the base version. Without a mapped handler, OnWndMsg
// reflects the message itself.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* wnd, UINT) {
    LRESULT r = 0;
    if (wnd && ReflectLastMsg(wnd->m_hWnd, &r)) return (HBRUSH)r;
    return (HBRUSH)Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
    if (dis->CtlType != ODT_MENU && ReflectLastMsg(dis->hwndItem)) return;
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
    if (mis->CtlType != ODT_MENU && ReflectLastMsg(::GetDlgItem(m_hWnd, (int)mis->CtlID))) return;
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* bar) {
    // The bar is null for the window's own scroll bars. The cast relies on CWnd lying at the start
    // of CScrollBar.
    if (bar && ReflectLastMsg(reinterpret_cast<CWnd*>(bar)->m_hWnd)) return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* bar) {
    if (bar && ReflectLastMsg(reinterpret_cast<CWnd*>(bar)->m_hWnd)) return;
    Default();
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    // A thread message has a null hwnd, so the loop is skipped and the message goes on to
    // dispatch.
    for (HWND h = pMsg->hwnd; h;) {
        CWnd* w = FromHandlePermanent(h);
        if (w && w->PreTranslateMessage(pMsg)) return TRUE;
        // Tested after the offer, so hWndStop gets its turn too. Windows without an object are
        // passed over while the walk continues.
        if (h == hWndStop || !(::GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) break;
        h = ::GetParent(h);
    }
    return FALSE;
}

int CWnd::RunModalLoop() {
    m_modalRunning = true;
    MSG msg;
    // Destroying the window also ends the loop. The object itself must outlive it, since its
    // members are read after each message.
    while (m_modalRunning && ::IsWindow(m_hWnd)) {
        BOOL got = platform::NextMessage(&msg);
        if (got == 0) {               // WM_QUIT: leave it for the outer loop
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        if (got < 0) break;
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    m_modalRunning = false;
    return m_modalResult;
}

void CWnd::EndModalLoop(int result) {
    m_modalResult = result;
    if (m_modalRunning) {
        m_modalRunning = false;
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0);   // wake the loop if it waits in GetMessage
    }
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
    DWORD style = GetStyle();
    // A bit in both masks ends up set: style 5, remove 4 and add 6 give 7. FALSE means nothing
    // changed.
    DWORD next = (style & ~remove) | add;
    if (style == next) return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)next);
    // The system keeps frame data cached, so a changed border needs SWP_FRAMECHANGED here to take
    // effect.
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
    DWORD style = GetExStyle();
    DWORD next = (style & ~remove) | add;
    if (style == next) return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, (LONG)next);
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

CWnd* CWnd::GetTopLevelParent() const {
    HWND h = m_hWnd;
    while (h && (::GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
    return FromHandle(h);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    CRect area;
    HWND over = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // A child is centred on its parent, whatever alternateOwner says.
    if (GetStyle() & WS_CHILD) over = ::GetParent(m_hWnd);
    if (over && ::IsWindowVisible(over) && !::IsIconic(over)) {
        ::GetWindowRect(over, &area);
    } else {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    CRect mine;
    GetWindowRect(&mine);
    // An area from 100 to 500 and a window 300 wide give x 150. A window wider than the area
    // starts left of it, as nothing is clamped.
    int x = area.left + (area.Width() - mine.Width()) / 2;
    int y = area.top + (area.Height() - mine.Height()) / 2;
    // The sums are in screen coordinates, but a child is positioned relative to its parent's
    // client area.
    if (GetStyle() & WS_CHILD) {
        CPoint p(x, y);
        ::ScreenToClient(::GetParent(m_hWnd), &p);
        x = p.x;
        y = p.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
// Holds a special insert-after value instead of a real window. The destructor clears it so that
// ~CWnd finds no handle to act on.
struct MarkerWnd : CWnd {
    explicit MarkerWnd(HWND h) { m_hWnd = h; }
    ~MarkerWnd() override { m_hWnd = nullptr; }
};
}  // namespace

const CWnd& CWnd::wndTopMost() { static MarkerWnd w(HWND_TOPMOST); return w; }
const CWnd& CWnd::wndNoTopMost() { static MarkerWnd w(HWND_NOTOPMOST); return w; }
const CWnd& CWnd::wndTop() { static MarkerWnd w(HWND_TOP); return w; }
const CWnd& CWnd::wndBottom() { static MarkerWnd w(HWND_BOTTOM); return w; }

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
CDC* CWnd::GetDCEx(HRGN clip, DWORD flags) { return CDC::FromHandle(::GetDCEx(m_hWnd, clip, flags)); }
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }

void CWnd::GetWindowText(CString& text) const {
    int len = ::GetWindowTextLengthW(m_hWnd);
    // The extra character is for the terminating null, which the reported length leaves out.
    LPWSTR buf = text.GetBuffer(len + 1);
    ::GetWindowTextW(m_hWnd, buf, len + 1);
    text.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    // Emptied first, so a missing control cannot leave the caller's old text behind.
    text.Empty();
    if (CWnd* item = GetDlgItem(id)) item->GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    ::SendMessageW(m_hWnd, WM_SETFONT, (WPARAM)(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle((HFONT)::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)); }

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.m_ok;
}

BOOL AfxRegisterClass(WNDCLASSW* wc) {
    WNDCLASSW existing;
    // An existing class keeps its definition: the other fields of wc are ignored and the call
    // still succeeds.
    if (::GetClassInfoW(wc->hInstance, wc->lpszClassName, &existing)) return TRUE;
    return ::RegisterClassW(wc) != 0;
}

LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    // The returned name lives in this one buffer, which the next call overwrites; use or copy it
    // before then.
    static WCHAR name[96];
    // The name is built from all four arguments, so equal arguments share a class and different
    // ones get their own.
    wsprintfW(name, L"Afx:%x:%p:%p:%p", classStyle, cursor, background, icon);
    WNDCLASSW wc = {};
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    return AfxRegisterClass(&wc) ? name : nullptr;
}

BOOL AfxRegisterNamedClass(LPCWSTR name, UINT classStyle, HBRUSH background) {
    WNDCLASSW wc = {};
    wc.style = classStyle;
    // AfxWndProc is put into each window by the creation hook, which then keeps this default as
    // the procedure to fall back on.
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    wc.hIcon = ::LoadIconW(nullptr, (LPCWSTR)IDI_APPLICATION);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return AfxRegisterClass(&wc);
}

// A null name selects the executable's module, so resources that live in a DLL are not found
// through this handle.
HINSTANCE AfxGetInstanceHandle() { return ::GetModuleHandleW(nullptr); }
HINSTANCE AfxGetResourceHandle() { return ::GetModuleHandleW(nullptr); }
