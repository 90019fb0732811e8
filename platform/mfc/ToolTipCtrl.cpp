/*
 * Wraps the common tooltip window, turning tool calls into messages that carry a TTTOOLINFOW.
 * FillTool writes the window handle and id that name a tool, so DelTool, UpdateTipText and
 * SetToolRect find it only when given the same pair as AddTool. Create must come first, since the
 * others send to its window.
 */
#include "platform/mfc/ToolTipCtrl.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | style,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent->GetSafeHwnd(), nullptr);
}

void CToolTipCtrl::FillTool(TTTOOLINFOW& ti, CWnd* wnd, UINT_PTR toolId) const {
    ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = wnd->GetSafeHwnd();
    ti.uId = toolId;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCWSTR text, LPCRECT rect, UINT_PTR toolId) {
    TTTOOLINFOW ti;
    FillTool(ti, wnd, toolId);
    // TTF_SUBCLASS makes the control watch the tool window's mouse messages itself, so this tool
    // needs no RelayEvent calls.
    ti.uFlags = TTF_SUBCLASS;
    if (rect) ti.rect = *rect;
    else ::GetClientRect(ti.hwnd, &ti.rect);
    ti.lpszText = const_cast<LPWSTR>(text ? text : L"");
    return (BOOL)SendMessage(TTM_ADDTOOLW, 0, (LPARAM)&ti);
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId) {
    TTTOOLINFOW ti;
    FillTool(ti, wnd, toolId);
    SendMessage(TTM_DELTOOLW, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(LPCWSTR text, CWnd* wnd, UINT_PTR toolId) {
    TTTOOLINFOW ti;
    FillTool(ti, wnd, toolId);
    ti.lpszText = const_cast<LPWSTR>(text ? text : L"");
    SendMessage(TTM_UPDATETIPTEXTW, 0, (LPARAM)&ti);
}

// Unlike in AddTool, rect must not be null here.
void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect) {
    TTTOOLINFOW ti;
    FillTool(ti, wnd, toolId);
    ti.rect = *rect;
    SendMessage(TTM_NEWTOOLRECTW, 0, (LPARAM)&ti);
}
