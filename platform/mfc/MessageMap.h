#pragma once
// Message maps: static tables of (message, code, id range) -> handler, chained to the base
// class's table, searched by CWnd::OnWndMsg and CCmdTarget::OnCmdMsg. Each entry holds a
// small function made by the ON_ macro that unpacks wParam/lParam into the MFC handler
// signature, so the handlers are checked by the compiler.
#include <windows.h>
#include "platform/mfc/Object.h"

class CCmdTarget;

// Returns FALSE when the handler declined the message (the _EX forms, reflected colours).
typedef BOOL (*AFX_PMSG)(CCmdTarget* target, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;            // message; WM_REFLECT_BASE + message for reflected ones
    UINT nCode;               // notification code of WM_COMMAND / WM_NOTIFY entries
    UINT nID;                 // control or command id range
    UINT nLastID;
    const UINT* pRegistered;  // registered message variable (nMessage == 0xC000)
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Messages a control gets back from its parent: the parent's message + WM_REFLECT_BASE.
#define WM_REFLECT_BASE 0xBC00
// All WM_CTLCOLORxxx messages share this key in the maps; the handler gets the kind.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
#define CN_COMMAND 0
// Sent to a frame by a child bar whose size changed (the frame lays out again).
#ifndef WM_SIZECHILD
#define WM_SIZECHILD 0x0369
#endif

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // Runs the command handler for nID/nCode; FALSE when this target has none.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // The first entry of the map chain (derived class first) that takes this message.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code,
                                                    UINT id);
protected:
    static const AFX_MSGMAP* GetThisMessageMap();
};

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() { \
        using ThisClass [[maybe_unused]] = theClass; \
        using TheBaseClass = baseClass; \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP() \
            {0, 0, 0, 0, nullptr, nullptr}}; \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap; \
    }

// The building block of every ON_ macro: `call` is a statement that may use self (the
// object as ThisClass*), wParam, lParam, pResult and nID (the matched id, or the colour
// kind). Other widget families define their own ON_ macros with it.
#define AFX_MSG_ENTRY(msg, code, id, lastId, call) \
    {(UINT)(msg), (UINT)(code), (UINT)(id), (UINT)(lastId), nullptr, \
     [](CCmdTarget* target_, UINT nID, WPARAM wParam, LPARAM lParam, LRESULT* pResult) -> BOOL { \
         ThisClass* self = static_cast<ThisClass*>(target_); \
         (void)self; (void)nID; (void)wParam; (void)lParam; (void)pResult; \
         call; \
         return TRUE; \
     }},
#define AFX_WM(msg, call) AFX_MSG_ENTRY(msg, 0, 0, 0, call)

// Window messages with MFC handler signatures.
#define ON_WM_CREATE() AFX_WM(WM_CREATE, *pResult = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)))
#define ON_WM_NCCREATE() \
    AFX_WM(WM_NCCREATE, *pResult = self->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)))
#define ON_WM_DESTROY() AFX_WM(WM_DESTROY, self->OnDestroy())
#define ON_WM_NCDESTROY() AFX_WM(WM_NCDESTROY, self->OnNcDestroy())
#define ON_WM_CLOSE() AFX_WM(WM_CLOSE, self->OnClose())
#define ON_WM_PAINT() AFX_WM(WM_PAINT, self->OnPaint())
#define ON_WM_NCPAINT() AFX_WM(WM_NCPAINT, self->OnNcPaint())
#define ON_WM_ERASEBKGND() \
    AFX_WM(WM_ERASEBKGND, *pResult = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))))
#define ON_WM_SIZE() \
    AFX_WM(WM_SIZE, self->OnSize((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam)))
#define ON_WM_MOVE() AFX_WM(WM_MOVE, self->OnMove((short)LOWORD(lParam), (short)HIWORD(lParam)))
#define ON_WM_TIMER() AFX_WM(WM_TIMER, self->OnTimer((UINT_PTR)wParam))
#define ON_WM_SHOWWINDOW() AFX_WM(WM_SHOWWINDOW, self->OnShowWindow((BOOL)wParam, (UINT)lParam))
#define ON_WM_WINDOWPOSCHANGING() \
    AFX_WM(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)))
#define ON_WM_WINDOWPOSCHANGED() \
    AFX_WM(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)))
#define ON_WM_GETMINMAXINFO() \
    AFX_WM(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)))
#define ON_WM_SYSCOMMAND() AFX_WM(WM_SYSCOMMAND, self->OnSysCommand((UINT)wParam, lParam))
#define ON_WM_CONTEXTMENU() \
    AFX_WM(WM_CONTEXTMENU, self->OnContextMenu(CWnd::FromHandle((HWND)wParam), CPoint(lParam)))

#define AFX_MOUSE_(msg, fn) AFX_WM(msg, self->fn((UINT)wParam, CPoint(lParam)))
#define ON_WM_MOUSEMOVE() AFX_MOUSE_(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE_(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEHOVER() AFX_MOUSE_(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_MOUSELEAVE() AFX_WM(WM_MOUSELEAVE, self->OnMouseLeave())
#define ON_WM_MOUSEWHEEL() \
    AFX_WM(WM_MOUSEWHEEL, *pResult = self->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), \
                                                        GET_WHEEL_DELTA_WPARAM(wParam), CPoint(lParam)))
#define ON_WM_MOUSEACTIVATE() \
    AFX_WM(WM_MOUSEACTIVATE, *pResult = self->OnMouseActivate(CWnd::FromHandle((HWND)wParam), \
                                                              LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_NCMOUSEMOVE() AFX_MOUSE_(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCMOUSEHOVER() AFX_MOUSE_(WM_NCMOUSEHOVER, OnNcMouseHover)
#define ON_WM_NCMOUSELEAVE() AFX_WM(WM_NCMOUSELEAVE, self->OnNcMouseLeave())
#define ON_WM_NCLBUTTONDOWN() AFX_MOUSE_(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_MOUSE_(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() AFX_MOUSE_(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() AFX_MOUSE_(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() AFX_MOUSE_(WM_NCRBUTTONUP, OnNcRButtonUp)
#define ON_WM_NCHITTEST() AFX_WM(WM_NCHITTEST, *pResult = self->OnNcHitTest(CPoint(lParam)))
#define ON_WM_NCCALCSIZE() \
    AFX_WM(WM_NCCALCSIZE, self->OnNcCalcSize((BOOL)wParam, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)))
#define ON_WM_NCACTIVATE() AFX_WM(WM_NCACTIVATE, *pResult = self->OnNcActivate((BOOL)wParam))
#define ON_WM_ACTIVATE() \
    AFX_WM(WM_ACTIVATE, self->OnActivate(LOWORD(wParam), CWnd::FromHandle((HWND)lParam), HIWORD(wParam)))
#define ON_WM_ACTIVATEAPP() AFX_WM(WM_ACTIVATEAPP, self->OnActivateApp((BOOL)wParam, (DWORD)lParam))
#define ON_WM_SETFOCUS() AFX_WM(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle((HWND)wParam)))
#define ON_WM_KILLFOCUS() AFX_WM(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle((HWND)wParam)))
#define ON_WM_ENABLE() AFX_WM(WM_ENABLE, self->OnEnable((BOOL)wParam))
#define ON_WM_CANCELMODE() AFX_WM(WM_CANCELMODE, self->OnCancelMode())
#define ON_WM_CAPTURECHANGED() \
    AFX_WM(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle((HWND)lParam)))
#define ON_WM_GETDLGCODE() AFX_WM(WM_GETDLGCODE, *pResult = self->OnGetDlgCode())
#define ON_WM_SETCURSOR() \
    AFX_WM(WM_SETCURSOR, *pResult = self->OnSetCursor(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), \
                                                      HIWORD(lParam)))
#define AFX_KEY_(msg, fn) AFX_WM(msg, self->fn((UINT)wParam, LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_KEYDOWN() AFX_KEY_(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY_(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_KEY_(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_HSCROLL() \
    AFX_WM(WM_HSCROLL, self->OnHScroll(LOWORD(wParam), HIWORD(wParam), \
                                       reinterpret_cast<CScrollBar*>(CWnd::FromHandle((HWND)lParam))))
#define ON_WM_VSCROLL() \
    AFX_WM(WM_VSCROLL, self->OnVScroll(LOWORD(wParam), HIWORD(wParam), \
                                       reinterpret_cast<CScrollBar*>(CWnd::FromHandle((HWND)lParam))))

// Parent-side messages about child controls. Without a handler they are reflected to the
// child (see the _REFLECT forms) and then get the default processing.
#define ON_WM_CTLCOLOR() \
    AFX_WM(WM_CTLCOLOR, *pResult = (LRESULT)self->OnCtlColor(CDC::FromHandle((HDC)wParam), \
                                                             CWnd::FromHandle((HWND)lParam), nID))
#define ON_WM_DRAWITEM() \
    AFX_WM(WM_DRAWITEM, self->OnDrawItem((int)wParam, reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); \
                        *pResult = TRUE)
#define ON_WM_MEASUREITEM() \
    AFX_WM(WM_MEASUREITEM, self->OnMeasureItem((int)wParam, reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); \
                           *pResult = TRUE)

// Reflected messages, handled by the control itself.
#define ON_WM_CTLCOLOR_REFLECT() \
    AFX_WM(WM_REFLECT_BASE + WM_CTLCOLOR, \
           HBRUSH brush_ = self->CtlColor(CDC::FromHandle((HDC)wParam), nID); \
           *pResult = (LRESULT)brush_; return brush_ != nullptr)
#define ON_WM_DRAWITEM_REFLECT() \
    AFX_WM(WM_REFLECT_BASE + WM_DRAWITEM, self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); \
                                          *pResult = TRUE)
#define ON_WM_MEASUREITEM_REFLECT() \
    AFX_WM(WM_REFLECT_BASE + WM_MEASUREITEM, \
           self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); *pResult = TRUE)
#define ON_WM_HSCROLL_REFLECT() \
    AFX_WM(WM_REFLECT_BASE + WM_HSCROLL, self->HScroll(LOWORD(wParam), HIWORD(wParam)))
#define ON_WM_VSCROLL_REFLECT() \
    AFX_WM(WM_REFLECT_BASE + WM_VSCROLL, self->VScroll(LOWORD(wParam), HIWORD(wParam)))

// User and registered messages: LRESULT Handler(WPARAM, LPARAM). Give the handler as
// &Class::Handler.
#define ON_MESSAGE(msg, fn) AFX_WM(msg, *pResult = (self->*(fn))(wParam, lParam))
#define ON_REGISTERED_MESSAGE(msgVariable, fn) \
    {0xC000, 0, 0, 0, &(msgVariable), \
     [](CCmdTarget* target_, UINT, WPARAM wParam, LPARAM lParam, LRESULT* pResult) -> BOOL { \
         *pResult = (static_cast<ThisClass*>(target_)->*(fn))(wParam, lParam); \
         return TRUE; \
     }},

// Commands (menus, accelerators, control notifications sent to the parent).
#define ON_COMMAND(id, fn) AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, (self->*(fn))())
#define ON_COMMAND_RANGE(id, lastId, fn) AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, lastId, (self->*(fn))(nID))
#define ON_CONTROL(code, id, fn) AFX_MSG_ENTRY(WM_COMMAND, code, id, id, (self->*(fn))())
#define ON_CONTROL_RANGE(code, id, lastId, fn) AFX_MSG_ENTRY(WM_COMMAND, code, id, lastId, (self->*(fn))(nID))
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(STN_DBLCLK, id, fn)

// Control notifications reflected to the control: void Handler(); the _EX form returns
// BOOL, FALSE letting the parent see the notification too.
#define ON_CONTROL_REFLECT(code, fn) AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, (self->*(fn))())
#define ON_CONTROL_REFLECT_EX(code, fn) \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, return (self->*(fn))())

// WM_NOTIFY: void Handler(NMHDR*, LRESULT*); reflected _EX forms return BOOL.
#define ON_NOTIFY(code, id, fn) \
    AFX_MSG_ENTRY(WM_NOTIFY, code, id, id, (self->*(fn))(reinterpret_cast<NMHDR*>(lParam), pResult))
#define ON_NOTIFY_RANGE(code, id, lastId, fn) \
    AFX_MSG_ENTRY(WM_NOTIFY, code, id, lastId, (self->*(fn))(nID, reinterpret_cast<NMHDR*>(lParam), pResult))
#define ON_NOTIFY_REFLECT(code, fn) \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, \
                  (self->*(fn))(reinterpret_cast<NMHDR*>(lParam), pResult))
#define ON_NOTIFY_REFLECT_EX(code, fn) \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, \
                  return (self->*(fn))(reinterpret_cast<NMHDR*>(lParam), pResult))
