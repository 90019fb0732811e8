/*
 * Runs one dialog as an error, a notice or a question, with an optional count-down. The helpers
 * fill in the public fields before the window is made, because OnInitDialog reads them once to
 * choose the picture, the buttons and the timers. From then on OnTimer rewrites the count-down and
 * ends the box through OnOK. The modal helpers keep the dialog on the stack, while the modeless
 * notice lives on the heap until its caller closes it.
 */
#include "widgets/MessageDlg.h"

#include "resources/widgets_res.h"
#include "widgets/SkinTheme.h"
#include "widgets/WidgetIds.h"

BEGIN_MESSAGE_MAP(CMessageDlg, plixDialog)
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMessageDlg::CMessageDlg(LPCWSTR caption, LPCWSTR text)
    : plixDialog(IDD_MESSAGE_DLG, nullptr), m_caption(caption), m_textValue(text) {
    m_background.CreatePatternBrush(SkinTheme.hbmWndBg);
}

BOOL CMessageDlg::OnInitDialog() {
    plixDialog::OnInitDialog();
    SetWindowText(m_caption);
    m_ok.SubclassDlgItem(IDOK, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    for (plixButton* button : {&m_ok, &m_cancel}) {
        StyleDialogButton(*button);
        // The box's buttons take the skin's hover and pressed text colours.
        button->SetColor(plixButton::kHoverText, SkinTheme.clrHoverText);
        button->SetColor(plixButton::kPressedText, SkinTheme.clrPressedText);
    }
    m_text.SubclassDlgItem(IDC_MSG_TEXT, this);
    m_icon.SubclassDlgItem(IDC_MSG_ICON, this);
    // An error keeps its own sign even with m_warning set; questions and warnings share the
    // attention sign.
    LPCWSTR image = m_kind > 0                  ? L"skin\\error.png"
                    : m_kind == 0 && !m_warning ? L"skin\\ok.png"
                                                : L"skin\\attention.png";
    m_icon.SetImage(LoadGdiPlusImage(image));   // a missing image leaves the icon area empty

    if (m_yesNo) {
        // The buttons draw the caption they were made with: both texts change.
        m_ok.SetWindowText(L"是");
        m_ok.SetText(L"是");
        m_cancel.SetWindowText(L"否");
        m_cancel.SetText(L"否");
    }
    if (m_kind < 0) {
        CRect ok, cancel, client;
        m_ok.GetWindowRect(&ok);
        m_cancel.GetWindowRect(&cancel);
        ScreenToClient(&ok);
        ScreenToClient(&cancel);
        GetClientRect(&client);
        int room = client.Width() - ok.Width() - cancel.Width() - 10;
        // Ten pixels stay between the buttons: a client 300 wide with 75-pixel buttons leaves room
        // 140 and margin 70, so OK spans 70 to 145 and Cancel 155 to 230. A negative room rounds
        // away from zero (-5 gives -3), or the gap would shrink below ten.
        int margin = room >= 0 ? room / 2 : -((-room + 1) / 2);
        m_ok.MoveWindow(client.left + margin, ok.top, ok.Width(), ok.Height());
        m_cancel.MoveWindow(client.right - margin - cancel.Width(), cancel.top, cancel.Width(), cancel.Height());
    } else {
        m_cancel.ShowWindow(SW_HIDE);
    }
    m_textFont.CreateFontIndirect(&SkinTheme.lfTitle);
    if (m_timed) {
        // One timer ends the box, the other updates the text: with 3 seconds the count starts at 3
        // and the close falls due at 3000 ms.
        SetTimer(kTimerMessageClose, (UINT)m_seconds * 1000);
        SetTimer(kTimerMessageTick, 1000);
        m_suffix.Format(L"(%d秒)", m_seconds);
    } else {
        m_suffix.Empty();
    }
    m_text.SetFont(&m_textFont);
    m_text.ModifyStyle(0x0C, 0);
    m_text.SetWindowText(ShownText());
    CenterWindow();   // over the window that asked, not at its corner
    return TRUE;
}

void CMessageDlg::OnTimer(UINT_PTR id) {
    if (id == kTimerMessageClose) {
        // Both timers stop before OnOK, since a modeless notice is only hidden and its window
        // would go on ticking.
        KillTimer(kTimerMessageClose);
        KillTimer(kTimerMessageTick);
        OnOK();
    } else if (id == kTimerMessageTick) {
        // The label paints no background of its own (see OnCtlColor), so the dialog beneath is
        // erased too, or the old digits would show through the new ones.
        CRect r;
        m_text.GetWindowRect(&r);
        ScreenToClient(&r);
        InvalidateRect(&r, TRUE);
        --m_seconds;
        m_suffix.Format(L"(%d秒)", m_seconds);
        m_text.SetWindowText(ShownText());
    } else {
        plixDialog::OnTimer(id);
    }
}

HBRUSH CMessageDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG) return m_background;
    // Transparent text and a hollow brush let the dialog's pattern show behind the static
    // controls.
    if (ctlColor == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SelectObject(&m_textFont);
        dc->SetTextColor(SkinTheme.clrText);
        return (HBRUSH)::GetStockObject(NULL_BRUSH);
    }
    return plixDialog::OnCtlColor(dc, wnd, ctlColor);
}

namespace {
INT_PTR RunMessage(LPCWSTR caption, LPCWSTR text, int kind, bool timed, int seconds, bool yesNo = false,
                   bool warning = false) {
    CMessageDlg dlg(caption, text);
    dlg.m_kind = kind;
    dlg.m_warning = warning;
    dlg.m_timed = timed;
    dlg.m_seconds = seconds;
    dlg.m_yesNo = yesNo;
    return dlg.DoModal();
}
}  // namespace

void ShowMessageDlg(LPCWSTR caption, LPCWSTR text, bool error) { RunMessage(caption, text, error ? 1 : 0, false, 2); }

void ShowErrorDlg(const CString& caption, const CString& text) { RunMessage(caption, text, 1, false, 2); }

void ShowWarningDlg(LPCWSTR caption, LPCWSTR text) { RunMessage(caption, text, 0, false, 2, false, true); }

int AskConfirmDlg(LPCWSTR caption, LPCWSTR text) {
    // Any result but IDOK counts as no, including that of a box that could not be opened.
    return RunMessage(caption, text, -1, false, 2) == IDOK ? IDYES : IDNO;
}

int AskYesNoDlg(LPCWSTR caption, LPCWSTR text) {
    return RunMessage(caption, text, -1, false, 2, true) == IDOK ? IDYES : IDNO;
}

// The result is dropped, so the caller cannot tell a button from the end of the count-down.
void ShowTimedConfirmDlg(LPCWSTR caption, LPCWSTR text) { RunMessage(caption, text, -1, true, 3); }

void ShowTimedNoticeDlg(LPCWSTR text, int seconds) { RunMessage(L"提示", text, 0, true, seconds); }

void ShowTimedNoticeDlg(LPCWSTR caption, LPCWSTR text, int seconds) { RunMessage(caption, text, 0, true, seconds); }

CMessageDlg* OpenTimedNotice(LPCWSTR text, int seconds) {
    auto* dlg = new CMessageDlg(L"提示", text);
    dlg->m_timed = true;
    dlg->m_seconds = seconds;
    // Create runs OnInitDialog, which starts the timers, so the fields above must be set by now.
    // m_kind stays 0, which hides Cancel.
    if (!dlg->Create(IDD_MESSAGE_DLG, nullptr)) {
        delete dlg;
        return nullptr;
    }
    dlg->ShowWindow(SW_SHOWNA);
    dlg->UpdateWindow();
    return dlg;
}

void CloseTimedNotice(CMessageDlg* notice) {
    if (!notice) return;
    // The window may be gone while the object remains; if it still exists, it has to be destroyed
    // before the object is.
    if (::IsWindow(notice->m_hWnd)) notice->DestroyWindow();
    delete notice;
}
