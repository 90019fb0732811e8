// The message box, its helpers and the shared small dialogs, driven inside their modal loops.
#include "widgets/MessageDlg.h"

#include <vector>
#include "resources/widgets_res.h"
#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "tests/widgets/WindowTestKit.h"
#include "widgets/CommonDialogs.h"
#include "widgets/WidgetIds.h"
#include "widgets/plixButton.h"
#include "platform/Handles.h"

using namespace widgettest;

namespace {

// Posted, not sent: the call returns at once and the dialog's own modal loop handles the click
// later, so a driver callback can finish even when the click opens another box.
void Click(HWND dialog, int id) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, id));
}

void PressKey(HWND dialog, WPARAM key) {
    // To the focused control of the box; when another program has the keyboard (tests run side
    // by side) this thread has no focus, and a key posted to the box itself would go unheard.
    HWND focus = ::GetFocus();
    // A focus outside the box counts as no focus, and its OK button gets the key; the box itself
    // is the last resort when it has no such button.
    HWND target = focus && (focus == dialog || ::IsChild(dialog, focus)) ? focus : ::GetDlgItem(dialog, IDOK);
    ::PostMessageW(target ? target : dialog, WM_KEYDOWN, key, 0);
}

// What a skinned button draws: its caption, which its window text need not be.
struct DrawnCaption : plixButton {
    // FromHandlePermanent finds only an object already attached to the window and makes no
    // temporary one. A handle without such an object, or one of another class, gives an empty
    // caption, which fails the comparison in the test.
    static CString Of(HWND button) {
        auto* wnd = static_cast<DrawnCaption*>(dynamic_cast<plixButton*>(CWnd::FromHandlePermanent(button)));
        return wnd ? wnd->m_caption : CString();
    }
};

}  // namespace

// The re-registration offer names 是 and 否: its buttons drew 确定/取消 under the new window texts.
TEST_CASE("AskYesNoDlg's buttons draw 是 and 否 and answer 6 and 7") {
    EnsureSkin();
    for (int button : {IDOK, IDCANCEL}) {
        CString drawn;
        // AskYesNoDlg blocks until its box closes, so the driver has to exist before the call, and
        // the captions have to be read inside its callback while the buttons still live.
        ModalDriver driver([&](HWND dlg) {
            if (!dlg) return true;
            // Both captions go into one string, so a single comparison also checks which button
            // carries which word.
            drawn = DrawnCaption::Of(::GetDlgItem(dlg, IDOK)) + L"/" + DrawnCaption::Of(::GetDlgItem(dlg, IDCANCEL));
            Click(dlg, button);
            return false;
        });
        CHECK(AskYesNoDlg(L"Sip服务注册失败", L"选择\"是\"重新注册") == (button == IDOK ? IDYES : IDNO));
        CHECK(drawn == L"是/否");
    }
}

TEST_CASE("AskConfirmDlg answers 6 for OK and 7 for Cancel, Esc and closing") {
    EnsureSkin();
    struct Row { const char* how; int expected; };
    const Row rows[] = {{"ok", IDYES}, {"cancel", IDNO}, {"escape", IDNO}, {"close", IDNO}};
    for (const Row& row : rows) {
        CAPTURE(row.how);
        std::string how = row.how;
        bool acted = false;
        ModalDriver driver([&](HWND dlg) {
            if (!dlg || acted) return true;
            // Set before acting: if the callback comes again while the box is still closing, it
            // posts nothing more and the answer stems from one action alone.
            acted = true;
            if (how == "ok") Click(dlg, IDOK);
            else if (how == "cancel") Click(dlg, IDCANCEL);
            else if (how == "escape") PressKey(dlg, VK_ESCAPE);
            else ::PostMessageW(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
            return false;
        });
        CHECK(AskConfirmDlg(L"请确认", L"确定删除吗？") == row.expected);
    }
}

// The box opened at its owner's top-left corner, over the fields it asks about.
TEST_CASE("a message box opens centred over the window that asked") {
    EnsureSkin();
    CWnd owner;
    // A bare WS_POPUP window has no frame, so its centre is exactly (400, 400).
    REQUIRE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, CRect(100, 150, 700, 650), nullptr, 0));
    ::SetForegroundWindow(owner.m_hWnd);
    ::SetActiveWindow(owner.m_hWnd);
    // Filled in by the callback, because the box no longer exists once AskConfirmDlg has returned.
    CRect box;
    ModalDriver driver([&](HWND dlg) {
        if (!dlg) return true;
        ::GetWindowRect(dlg, &box);
        Click(dlg, IDOK);
        return false;
    });
    CHECK(AskConfirmDlg(L"提示", L"是否继续登录？") == IDYES);
    CRect area;
    owner.GetWindowRect(&area);
    // One pixel of slack on each axis: an odd difference in size cannot be split into equal
    // halves.
    CHECK(std::abs(box.CenterPoint().x - area.CenterPoint().x) <= 1);
    CHECK(std::abs(box.CenterPoint().y - area.CenterPoint().y) <= 1);
    owner.DestroyWindow();
}

TEST_CASE("a question shows both buttons centred 10 pixels apart; a notice only OK") {
    EnsureSkin();
    for (int kind : {-1, 0, 1}) {
        CAPTURE(kind);
        CMessageDlg dlg(L"提示", L"内容");
        // The kind must be set before Create, since the buttons are examined right after it
        // without a message being pumped in between.
        dlg.m_kind = kind;
        REQUIRE(dlg.Create(IDD_MESSAGE_DLG));
        CRect client, ok, cancel;
        dlg.GetClientRect(&client);
        dlg.m_ok.GetWindowRect(&ok);
        dlg.m_cancel.GetWindowRect(&cancel);
        // GetWindowRect answers in screen coordinates; both rectangles are moved into the dialog's
        // client area so that they can be compared with its right edge.
        dlg.ScreenToClient(&ok);
        dlg.ScreenToClient(&cancel);
        if (kind < 0) {
            // The style bit tells the button's own state; IsWindowVisible would also depend on the
            // dialog being shown, which this test never does itself.
            CHECK((dlg.m_cancel.GetStyle() & WS_VISIBLE) != 0);
            CHECK(cancel.left - ok.right == 10);
            // The gap left of OK must equal the gap right of Cancel, which is what centres the
            // pair; a pixel is allowed for rounding.
            CHECK(std::abs(ok.left - (client.right - cancel.right)) <= 1);
        } else {
            CHECK((dlg.m_cancel.GetStyle() & WS_VISIBLE) == 0);
        }
        if (kind == -1) Screenshot("message_question");
        dlg.DestroyWindow();
    }
}

TEST_CASE("a refusal shows the warning sign, a notice of something done the green tick") {
    // Refusals ("请先双击退出当前播放窗口最大化…") came with the green tick of success.
    EnsureSkin();
    const COLORREF success = RGB(67, 181, 129), warning = RGB(242, 163, 43);
    struct Row {
        bool refusal;
        // Each sign is tested against the other's colour too, so a picture that holds both colours
        // fails.
        COLORREF shown, absent;
    } rows[] = {{false, success, warning}, {true, warning, success}};
    for (const Row& row : rows) {
        CAPTURE(row.refusal);
        // Starting at -1 makes both checks below fail if the callback never gets to count.
        int shown = -1, absent = -1;
        ModalDriver driver([&](HWND dlg) {
            if (!dlg) return true;
            HWND icon = ::GetDlgItem(dlg, IDC_MSG_ICON);
            ::RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            // RDW_UPDATENOW has painted the dialog and its children before RedrawWindow returned,
            // so the count sees the finished icon and not a window still waiting for its paint
            // message.
            shown = CountWindowPixels(icon, row.shown);
            absent = CountWindowPixels(icon, row.absent);
            Click(dlg, IDOK);
            return false;
        });
        if (row.refusal) ShowWarningDlg(L"提示", L"请先双击退出当前播放窗口最大化，再切换分屏模式！");
        else ShowMessageDlg(L"前端录像启动OK", L"D:\\clips\\a.mp4", false);
        CHECK(shown > 20);
        CHECK(absent == 0);
    }
}

TEST_CASE("the timed notice counts down in its text and ends by itself with OK") {
    EnsureSkin();
    std::vector<CString> seen;
    ModalDriver driver([&](HWND dlg) {
        if (!dlg) return true;
        CString text = WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT));
        // The callback meets the same text many times between two ticks, so only changes are kept:
        // the list becomes the sequence of texts shown, one entry for each second.
        if (seen.empty() || seen.back() != text) seen.push_back(text);
        // Nothing is ever clicked here; DoModal can only come back because the box ends itself.
        return true;
    });
    CMessageDlg dlg(L"提示", L"录像已开始");
    dlg.m_kind = 0;
    dlg.m_timed = true;
    dlg.m_seconds = 2;
    CHECK(dlg.DoModal() == IDOK);
    // REQUIRE, not CHECK: with fewer than two texts the indexing below would read past the vector.
    REQUIRE(seen.size() >= 2);
    CHECK(seen[0] == L"录像已开始(2秒)");
    CHECK(seen[1] == L"录像已开始(1秒)");
}

TEST_CASE("CDeleteCfmDlg ends with 1, 6 with the box ticked, and 2 on Cancel") {
    EnsureSkin();
    struct Row { bool tick; int button; int expected; };
    // 1, 2 and 6 are the values of IDOK, IDCANCEL and IDYES. The last row shows that the tick
    // counts for nothing when the user cancels.
    const Row rows[] = {{false, IDOK, 1}, {true, IDOK, 6}, {true, IDCANCEL, 2}};
    for (const Row& row : rows) {
        CAPTURE(row.tick);
        CAPTURE(row.button);
        bool acted = false;
        ModalDriver driver([&](HWND dlg) {
            if (!dlg || acted) return true;
            acted = true;
            // Sent, while the click is posted, so the box is already ticked when the dialog
            // handles the button.
            if (row.tick) ::SendMessageW(::GetDlgItem(dlg, IDC_CFM_CHECK), BM_SETCHECK, BST_CHECKED, 0);
            Click(dlg, row.button);
            return false;
        });
        CDeleteCfmDlg dlg;
        CHECK(dlg.DoModal() == row.expected);
    }
}

// It opened at the screen's top-left corner, its question cut to "确认删除此任务" in the big font.
TEST_CASE("the delete confirmation opens centred over its owner with its whole question") {
    EnsureSkin();
    CWnd owner;
    REQUIRE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, CRect(300, 200, 900, 700), nullptr, 0));
    CRect box, textBox;
    CSize needed;
    ModalDriver driver([&](HWND dlg) {
        if (!dlg) return true;
        ::GetWindowRect(dlg, &box);
        HWND text = ::GetDlgItem(dlg, IDC_DELETE_TEXT);
        ::GetWindowRect(text, &textBox);
        WCHAR question[64] = {};
        ::GetWindowTextW(text, question, 64);
        HDC dc = ::GetDC(text);
        // A fresh DC carries the system font. The control's own font must be selected first, or
        // the measured width would belong to other letters than those drawn.
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(text, WM_GETFONT, 0, 0)));
        ::GetTextExtentPoint32W(dc, question, lstrlenW(question), &needed);
        ::SelectObject(dc, old);
        ::ReleaseDC(text, dc);
        Click(dlg, IDCANCEL);
        return false;
    });
    CDeleteCfmDlg dlg(&owner);
    CHECK(dlg.DoModal() == 2);
    CRect area;
    owner.GetWindowRect(&area);
    CHECK(std::abs(box.CenterPoint().x - area.CenterPoint().x) <= 1);
    CHECK(std::abs(box.CenterPoint().y - area.CenterPoint().y) <= 1);
    // The question is measured as a single line, so this demands that the control holds all of it
    // without wrapping.
    CHECK(textBox.Width() >= needed.cx);
    CHECK(textBox.left >= box.left);
    CHECK(textBox.right <= box.right);
    owner.DestroyWindow();
}

TEST_CASE("AskSavePath: stored choices, the trailing backslash, blanks, and folders that cannot be made") {
    EnsureSkin();
    SaveFolderSettings& s = GetSaveFolderSettings();
    // The settings are shared by the whole process, and doctest runs the case from the top for
    // each SUBCASE; the reset keeps one subcase's choices out of the next.
    s = SaveFolderSettings();

    SUBCASE("a don't-ask kind with no folder answers the default without a dialog") {
        // The index is the kind passed to AskSavePath. No driver exists in this subcase, so a
        // dialog that did open would find nobody to close it.
        s.dontAsk[1] = 1;
        CSaveCfmDlg dlg;
        CHECK(dlg.AskSavePath(1) == L".\\cache\\record\\");
        CHECK(dlg.m_hWnd == nullptr);
    }
    SUBCASE("a typed path gets its backslash; OK stays disabled for blanks") {
        bool blanksDisabled = false;
        int step = 0;
        ModalDriver driver([&](HWND dlg) {
            if (!dlg) return true;
            if (step == 0) {
                ::SetDlgItemTextW(dlg, IDC_SAVE_PATH, L"   ");
                // SetDlgItemTextW returns after the edit control has taken the text and told its
                // parent, so the button's new state can be read straight away.
                blanksDisabled = !::IsWindowEnabled(::GetDlgItem(dlg, IDOK));
                ::SetDlgItemTextW(dlg, IDC_SAVE_PATH, L".\\cache\\saved_here");
                ++step;
                // True asks for another call; the second one finds step at 1 and confirms the
                // valid path.
                return true;
            }
            Click(dlg, IDOK);
            return false;
        });
        CSaveCfmDlg dlg;
        CHECK(dlg.AskSavePath(0) == L".\\cache\\saved_here\\");
        CHECK(blanksDisabled);
        // The path must not only be returned with its backslash; the folder must exist on disk by
        // then.
        CHECK(::GetFileAttributesW(L".\\cache\\saved_here") != INVALID_FILE_ATTRIBUTES);
    }
    SUBCASE("a folder that cannot be made is reported and not returned") {
        // Used to return the path as chosen although the folder could not be made.
        platform::OwnedHandle(
            ::CreateFileW(L".\\not_a_folder", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        // The plain file created above occupies the name, so no folder can be made below it. The
        // steps are: confirm the bad path, dismiss the error box, then cancel the path dialog that
        // is still open.
        int step = 0;
        bool errorShown = false;
        ModalDriver driver([&](HWND dlg) {
            if (!dlg) return true;
            if (step == 0) {
                ::SetDlgItemTextW(dlg, IDC_SAVE_PATH, L".\\not_a_folder\\sub");
                Click(dlg, IDOK);
                ++step;
            } else if (step == 1 && ::GetDlgItem(dlg, IDC_MSG_TEXT)) {
                // The handle passed in may be the path dialog or the error box above it; each step
                // looks for a control that only its own window has before it acts.
                errorShown = WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT)).Find(L"not_a_folder") >= 0;
                Click(dlg, IDOK);
                ++step;
            } else if (step == 2 && ::GetDlgItem(dlg, IDC_SAVE_PATH)) {
                Click(dlg, IDCANCEL);
                return false;
            }
            return true;
        });
        CSaveCfmDlg dlg;
        CHECK(dlg.AskSavePath(2).IsEmpty());
        CHECK(errorShown);
        ::DeleteFileW(L".\\not_a_folder");
    }
}

namespace {

// Counts destructor runs, so the test can tell whether a host that was created with new has
// deleted itself, and whether it did so just once.
class CCountingPopup : public CDlgForPopup {
public:
    static int deleted;
    using CDlgForPopup::CDlgForPopup;
    ~CCountingPopup() override { ++deleted; }
};
int CCountingPopup::deleted = 0;

// Stands in for the window that lent its control: it records how often MSG_POPUP_CLOSED arrives
// and which window the WPARAM hands back.
class COwnerProbe : public CWnd {
public:
    int returns = 0;
    CWnd* returned = nullptr;
protected:
    afx_msg LRESULT OnPopupClosed(WPARAM wp, LPARAM) {
        ++returns;
        returned = reinterpret_cast<CWnd*>(wp);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COwnerProbe, CWnd)
    ON_MESSAGE(MSG_POPUP_CLOSED, &COwnerProbe::OnPopupClosed)
END_MESSAGE_MAP()

}  // namespace

TEST_CASE("Esc closes the pop-up host: the owner gets its window back once, the host goes once") {
    EnsureSkin();
    COwnerProbe owner;
    REQUIRE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    CStatic hosted;
    REQUIRE(hosted.Create(L"视频", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 30), &owner, 77));
    // The counter is static and outlives a test, so only its increase is compared.
    int before = CCountingPopup::deleted;
    // Never deleted here; the host frees itself after closing, and popup must not be used from
    // then on. That is why its window handle is saved below.
    auto* popup = new CCountingPopup(&hosted, &owner, CRect(100, 100, 420, 340));
    REQUIRE(popup->Open());
    HWND popupWnd = popup->m_hWnd;
    CHECK(::GetParent(hosted.m_hWnd) == popupWnd);
    // The key is addressed to the hosted control, not the host. MFC offers a message to the target
    // window and then to its parents before dispatch, which is how the host gets to see it.
    MSG esc = {hosted.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0};
    CHECK(AfxPreTranslateMessage(&esc));
    CHECK(PumpUntil([&] { return !::IsWindow(popupWnd); }));
    // Drains whatever is still queued, so that a second notice or deletion would show up in the
    // counts.
    Pump();
    CHECK(owner.returns == 1);
    CHECK(owner.returned == &hosted);
    CHECK(CCountingPopup::deleted == before + 1);
}
