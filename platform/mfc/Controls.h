/*
 * Wraps the system's button, static, edit, combo, list and scroll bar windows in typed calls.
 * Nearly every method packs its arguments into one window message and casts the reply, so the
 * state lives in the system control and not in the C++ object. Create must therefore have
 * succeeded, or an existing control been attached, before the other calls mean anything. Failures
 * come back as the control's own codes, such as -1 from the list messages.
 */
#pragma once
// The standard controls as thin CWnd classes: Create makes the system control, the rest
// are its messages. Owner-draw controls get DrawItem/MeasureItem back from their parent.
#include "platform/mfc/Wnd.h"

// Base of controls that can be owner-drawn: WM_DRAWITEM / WM_MEASUREITEM reflected from
// the parent reach the virtual DrawItem / MeasureItem.
class COwnerDrawCtrl : public CWnd {
public:
    // The default draws nothing, yet OnChildNotify still reports the message as handled, so an
    // owner-drawn control must override this to be visible.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    // The structure arrives with the system's default sizes; an override changes itemHeight or
    // itemWidth in place.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CButton : public COwnerDrawCtrl {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(L"BUTTON", caption, style, rect, parent, id);
    }
    int GetCheck() const { return (int)SendMessage(BM_GETCHECK); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, (WPARAM)check); }
    UINT GetState() const { return (UINT)SendMessage(BM_GETSTATE); }
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight); }
    // The low word holds the styles private to the button class: 0x50010003 gives 0x0003, which is
    // BS_AUTOCHECKBOX.
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    // Returns the image set before, or null. The button does not take ownership, so the caller
    // keeps the bitmap alive while it is shown and deletes it afterwards.
    HBITMAP SetBitmap(HBITMAP bm) { return (HBITMAP)SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bm); }
    HICON SetIcon(HICON icon) { return (HICON)SendMessage(BM_SETIMAGE, IMAGE_ICON, (LPARAM)icon); }
};

class CStatic : public COwnerDrawCtrl {
    DECLARE_DYNAMIC(CStatic)
public:
    // The default id is IDC_STATIC cut to 16 bits, the usual choice for a label that no code looks
    // up.
    BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) {
        return CWnd::Create(L"STATIC", text, style, rect, parent, id);
    }
    // STM_SETICON carries the handle in wParam, whereas STM_SETIMAGE below carries the image type
    // there and the handle in lParam.
    HICON SetIcon(HICON icon) { return (HICON)SendMessage(STM_SETICON, (WPARAM)icon); }
    HBITMAP SetBitmap(HBITMAP bm) { return (HBITMAP)SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bm); }
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(L"EDIT", nullptr, style, rect, parent, id);
    }
    // Passing 0 and -1 selects all the text; a start of -1 drops the selection. EM_SETSEL does not
    // scroll by itself, hence the second message.
    void SetSel(int start, int end, BOOL noScroll = FALSE) {
        SendMessage(EM_SETSEL, (WPARAM)start, end);
        if (!noScroll) SendMessage(EM_SCROLLCARET);
    }
    void GetSel(int& start, int& end) const {
        // The message's return value has only 16 bits for each position, so the full values are
        // fetched through pointers. The end is the position after the last selected character;
        // equal values mean a bare caret.
        DWORD s = 0, e = 0;
        SendMessage(EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
        start = (int)s;
        end = (int)e;
    }
    void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, canUndo, (LPARAM)text); }
    // Limits what the user can type. Text already present, or set by the program, is not cut; 0
    // selects the system's maximum.
    void SetLimitText(UINT max) { SendMessage(EM_SETLIMITTEXT, max); }
    void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, (WPARAM)max); }
    UINT GetLimitText() const { return (UINT)SendMessage(EM_GETLIMITTEXT); }
    // A zero character turns masking off and shows the typed text.
    void SetPasswordChar(WCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, ch); }
    WCHAR GetPasswordChar() const { return (WCHAR)SendMessage(EM_GETPASSWORDCHAR); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, readOnly); }
    BOOL GetModify() const { return (BOOL)SendMessage(EM_GETMODIFY); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
    // Both flags are passed, so both margins change together. Left goes in the low word: 4 and 6
    // pack to 0x00060004.
    void SetMargins(UINT left, UINT right) { SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left, right)); }
    // An index of -1 asks for the line holding the caret, or the start of the selection. Lines
    // count from 0.
    int LineFromChar(int index = -1) const { return (int)SendMessage(EM_LINEFROMCHAR, (WPARAM)index); }
};

class CComboBox : public COwnerDrawCtrl {
    DECLARE_DYNAMIC(CComboBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(L"COMBOBOX", nullptr, style, rect, parent, id);
    }
    int GetCount() const { return (int)SendMessage(CB_GETCOUNT); }
    int GetCurSel() const { return (int)SendMessage(CB_GETCURSEL); }
    // An index of -1 clears the selection. The parent gets no CBN_SELCHANGE for a change made this
    // way.
    int SetCurSel(int index) { return (int)SendMessage(CB_SETCURSEL, (WPARAM)index); }
    // Returns the index where the string landed, which with CBS_SORT need not be the end, or a
    // negative error code.
    int AddString(LPCWSTR text) { return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)text); }
    // An index of -1 appends. Unlike AddString, this does not sort.
    int InsertString(int index, LPCWSTR text) { return (int)SendMessage(CB_INSERTSTRING, (WPARAM)index, (LPARAM)text); }
    int DeleteString(UINT index) { return (int)SendMessage(CB_DELETESTRING, index); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    // The buffer must hold GetLBTextLen(index) + 1 characters, since the control cannot check its
    // size; the CString overload takes care of this.
    int GetLBText(int index, LPWSTR buf) const { return (int)SendMessage(CB_GETLBTEXT, (WPARAM)index, (LPARAM)buf); }
    int GetLBTextLen(int index) const { return (int)SendMessage(CB_GETLBTEXTLEN, (WPARAM)index); }
    void GetLBText(int index, CString& text) const;
    // Matches a prefix without regard to case. The search starts after the given index and wraps
    // round; -1 searches from the top.
    int FindString(int startAfter, LPCWSTR text) const {
        return (int)SendMessage(CB_FINDSTRING, (WPARAM)startAfter, (LPARAM)text);
    }
    int FindStringExact(int startAfter, LPCWSTR text) const {
        return (int)SendMessage(CB_FINDSTRINGEXACT, (WPARAM)startAfter, (LPARAM)text);
    }
    int SelectString(int startAfter, LPCWSTR text) {
        return (int)SendMessage(CB_SELECTSTRING, (WPARAM)startAfter, (LPARAM)text);
    }
    // An error is CB_ERR (-1), which cannot be told from an item whose stored data is -1.
    DWORD_PTR GetItemData(int index) const { return (DWORD_PTR)SendMessage(CB_GETITEMDATA, (WPARAM)index); }
    int SetItemData(int index, DWORD_PTR data) { return (int)SendMessage(CB_SETITEMDATA, (WPARAM)index, (LPARAM)data); }
    // Index -1 addresses the selection field and 0 the list items; other indexes matter only with
    // CBS_OWNERDRAWVARIABLE.
    int SetItemHeight(int index, UINT height) { return (int)SendMessage(CB_SETITEMHEIGHT, (WPARAM)index, height); }
    int GetItemHeight(int index) const { return (int)SendMessage(CB_GETITEMHEIGHT, (WPARAM)index); }
    // Start is in the low word and end in the high word: a selection from 2 to 5 reads as
    // 0x00050002.
    DWORD GetEditSel() const { return (DWORD)SendMessage(CB_GETEDITSEL); }
    BOOL SetEditSel(int start, int end) { return (BOOL)SendMessage(CB_SETEDITSEL, 0, MAKELONG(start, end)); }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
    BOOL GetDroppedState() const { return (BOOL)SendMessage(CB_GETDROPPEDSTATE); }
    int LimitText(int max) { return (int)SendMessage(CB_LIMITTEXT, (WPARAM)max); }
    BOOL GetComboBoxInfo(COMBOBOXINFO* info) const {
        // The system rejects the call unless the structure's size is filled in first.
        info->cbSize = sizeof(COMBOBOXINFO);
        return ::GetComboBoxInfo(m_hWnd, info);
    }
};

class CListBox : public COwnerDrawCtrl {
    DECLARE_DYNAMIC(CListBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(L"LISTBOX", nullptr, style, rect, parent, id);
    }
    int GetCount() const { return (int)SendMessage(LB_GETCOUNT); }
    // Meant for single-selection lists, where LB_ERR means that nothing is selected.
    int GetCurSel() const { return (int)SendMessage(LB_GETCURSEL); }
    int SetCurSel(int index) { return (int)SendMessage(LB_SETCURSEL, (WPARAM)index); }
    int AddString(LPCWSTR text) { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)text); }
    int InsertString(int index, LPCWSTR text) { return (int)SendMessage(LB_INSERTSTRING, (WPARAM)index, (LPARAM)text); }
    int DeleteString(UINT index) { return (int)SendMessage(LB_DELETESTRING, index); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetText(int index, LPWSTR buf) const { return (int)SendMessage(LB_GETTEXT, (WPARAM)index, (LPARAM)buf); }
    int GetTextLen(int index) const { return (int)SendMessage(LB_GETTEXTLEN, (WPARAM)index); }
    void GetText(int index, CString& text) const;
    // Compares the whole string without regard to case, wrapping round like the combo box search.
    int FindStringExact(int startAfter, LPCWSTR text) const {
        return (int)SendMessage(LB_FINDSTRINGEXACT, (WPARAM)startAfter, (LPARAM)text);
    }
    DWORD_PTR GetItemData(int index) const { return (DWORD_PTR)SendMessage(LB_GETITEMDATA, (WPARAM)index); }
    int SetItemData(int index, DWORD_PTR data) { return (int)SendMessage(LB_SETITEMDATA, (WPARAM)index, (LPARAM)data); }
    int SetItemHeight(int index, UINT height) { return (int)SendMessage(LB_SETITEMHEIGHT, (WPARAM)index, height); }
    int GetTopIndex() const { return (int)SendMessage(LB_GETTOPINDEX); }
};

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(L"SCROLLBAR", nullptr, style, rect, parent, id);
    }
    // SB_CTL says that the handle is itself a scroll bar control, not a window with built-in bars.
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE) {
        ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw);
    }
    // The caller fills in cbSize and fMask here, while GetScrollInfo below sets both itself. The
    // value returned is the thumb position.
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE) { return ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw); }
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL) const {
        info->cbSize = sizeof(SCROLLINFO);
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, SB_CTL, info);
    }
    void ShowScrollBar(BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, show); }
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, arrows); }
};
