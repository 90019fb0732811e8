// Flat edit, combo box and search box: hints never read back, password mode, hover border,
// history, and the search box's notifications.
#include "widgets/plixFlatEdit.h"

#include <vector>
#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "tests/widgets/WindowTestKit.h"
#include "widgets/SkinTheme.h"
#include "widgets/plixLabel.h"

using namespace widgettest;

namespace {

// Parent window for the controls under test; it records the notification codes they send. Each
// test declares it first, so it is destroyed after the control objects.
class CEditHost : public CWnd {
public:
    std::vector<UINT> codes;
    // The skin is set up before any control exists, because the controls paint with SkinTheme's
    // colours. REQUIRE ends the test if the window cannot be created, so m_hWnd is valid
    // afterwards.
    CEditHost() {
        EnsureSkin();
        REQUIRE(CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 200), nullptr, 0));
        ::SetForegroundWindow(m_hWnd);
    }
    // Returns a plain EDIT that the test then subclasses. The id also sets the position: id 1 lies
    // at y = 50 and id 3 at y = 130, but ids that differ by 4 would overlap.
    HWND MakeEdit(int id, LPCWSTR text = L"") {
        return ::CreateWindowExW(0, L"EDIT", text, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10 + 40 * (id % 4),
                                 200, 26, m_hWnd, (HMENU)(INT_PTR)id, nullptr, nullptr);
    }
protected:
    // Records the code and still passes the message on, so normal MFC handling is unchanged.
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* r) override {
        codes.push_back(reinterpret_cast<NMHDR*>(lp)->code);
        return CWnd::OnNotify(wp, lp, r);
    }
};

}  // namespace

TEST_CASE("the flat edit's hint shows while empty and unfocused and is never read as input") {
    CEditHost host;
    plixFlatEdit edit;
    REQUIRE(edit.SubclassCtrl(host.MakeEdit(1), nullptr, L"请输入用户名"));
    // The hint needs an edit that is both empty and unfocused, so the focus is parked on the host.
    host.SetFocus();
    CHECK(edit.IsHintShown());
    CString text;
    edit.GetWindowText(text);
    // Used to hand the hint out as what the user typed.
    CHECK(text.IsEmpty());
    // The length must agree with the empty text, or a caller asking for the length first would
    // count the hint as input.
    CHECK(edit.GetWindowTextLength() == 0);
    edit.SetFocus();
    CHECK_FALSE(edit.IsHintShown());
    edit.SetWindowText(L"admin");
    // Losing the focus again must not bring the hint back, since the edit now holds text.
    host.SetFocus();
    CHECK_FALSE(edit.IsHintShown());
    edit.GetWindowText(text);
    CHECK(text == L"admin");
}

TEST_CASE("a password edit shows its hint in clear and its input as stars") {
    CEditHost host;
    plixFlatEdit edit;
    REQUIRE(edit.SubclassCtrl(host.MakeEdit(2), nullptr, L"请输入密码"));
    edit.SetPasswordMode(true);
    host.SetFocus();
    CHECK(edit.IsHintShown());
    // The password character is off while the hint shows, otherwise the hint itself would appear
    // as stars.
    CHECK(edit.GetPasswordChar() == 0);
    edit.SetFocus();
    // Focus alone switches the stars on, before the first character is typed.
    CHECK(edit.GetPasswordChar() == L'*');
    edit.SetWindowText(L"secret");
    host.SetFocus();
    // With text in the edit, losing the focus must keep the stars; switching them off as for the
    // hint would show the password.
    CHECK(edit.GetPasswordChar() == L'*');
    CString text;
    edit.GetWindowText(text);
    CHECK(text == L"secret");
}

TEST_CASE("hovering a flat edit lights its border and leaving dims it again") {
    CEditHost host;
    plixFlatEdit edit;
    REQUIRE(edit.SubclassCtrl(host.MakeEdit(3, L"abc"), nullptr, nullptr));
    // x = 0 is the left border, and y = 5 keeps the probe away from the corner.
    CHECK(WindowPixel(edit.m_hWnd, 0, 5) == SkinTheme.clrBorderDark);
    // The hover and leave messages are sent directly, so the result does not depend on where the
    // real mouse is.
    edit.SendMessage(WM_MOUSEHOVER, 0, 0);
    CHECK(WindowPixel(edit.m_hWnd, 0, 5) == SkinTheme.clrBorderLight);
    edit.SendMessage(WM_MOUSELEAVE, 0, 0);
    CHECK(WindowPixel(edit.m_hWnd, 0, 5) == SkinTheme.clrBorderDark);
}

TEST_CASE("the combo box's history keeps one copy of an entry, at the top and selected") {
    CEditHost host;
    HWND raw = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 10, 200, 200,
                                 host.m_hWnd, (HMENU)20, nullptr, nullptr);
    plixFlatComboBox combo;
    REQUIRE(combo.SubclassCtrl(raw, nullptr, 0));
    // History mode goes on before the first AddString, so each entry is added under its rules:
    // empty text is refused with -1, and new text goes to the top.
    combo.m_historyMode = TRUE;
    CHECK(combo.AddString(L"") == -1);
    CHECK(combo.GetCount() == 0);
    combo.AddString(L"南门");
    combo.AddString(L"东门");
    // The repeated entry moves up from below the other one and is not added a third time, so the
    // count stays 2.
    combo.AddString(L"南门");
    CHECK(combo.GetCount() == 2);
    CString top;
    combo.GetLBText(0, top);
    // Entries are stored with a space on each side, which code reading the list has to allow for.
    CHECK(top == L" 南门 ");
    CHECK(combo.GetCurSel() == 0);
}

// A new selection was left as the standard combo box drew it: a white field over the skin.
TEST_CASE("the combo box keeps its flat field when the selection changes") {
    CEditHost host;
    HWND raw = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
                                 10, 10, 240, 200, host.m_hWnd, (HMENU)21, nullptr, nullptr);
    plixFlatComboBox combo;
    REQUIRE(combo.SubclassCtrl(raw, nullptr, 26));
    combo.AddString(L"本地平台");
    combo.AddString(L"备用平台");
    combo.SetCurSel(0);
    combo.UpdateWindow();
    CRect field;
    combo.GetWindowRect(&field);
    // Half the control's area is the limit: a field filled with the system window colour would
    // exceed it, while a few such pixels elsewhere do not matter.
    int standardField = field.Width() * field.Height() / 2;
    COLORREF standard = ::GetSysColor(COLOR_WINDOW);
    // Entry 0 is already selected, so going to 1 and back to 0 makes both passes real changes.
    for (int index : {1, 0}) {
        CAPTURE(index);
        combo.SetCurSel(index);
        combo.UpdateWindow();
        CHECK(CountWindowPixels(combo.m_hWnd, standard) < standardField);
    }
}

// The open list painted its entries in light grey on the system's white: hardly readable.
TEST_CASE("the combo box's open list shows its entries in the skin's colours") {
    CEditHost host;
    HWND raw = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
                                 10, 10, 240, 200, host.m_hWnd, (HMENU)22, nullptr, nullptr);
    plixFlatComboBox combo;
    REQUIRE(combo.SubclassCtrl(raw, nullptr, 26));
    for (const wchar_t* level : {L"一级报警", L"二级报警", L"三级报警"}) combo.AddString(level);
    combo.SetCurSel(0);
    combo.ShowDropDown(TRUE);
    // The structure size must be filled in before the call. The open list is a window of its own,
    // and its handle comes from here.
    COMBOBOXINFO info = {sizeof(info)};
    REQUIRE(combo.GetComboBoxInfo(&info));
    HWND list = info.hwndList;
    // Pixels are read from the screen below, so the list has to be visible first.
    REQUIRE(PumpUntil([&] { return ::IsWindowVisible(list) != FALSE; }));
    ::UpdateWindow(list);
    int rowPx = (int)::SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
    REQUIRE(rowPx > 0);
    const COLORREF background = PatternColour(SkinTheme.hbmWndBg);
    for (int row : {1, 2}) {   // the entries not selected
        CAPTURE(row);
        RECT item;
        // The item rectangle is in the list's client coordinates, the same as those of the DC from
        // GetDC, so no conversion is needed.
        REQUIRE(::SendMessageW(list, LB_GETITEMRECT, row, (LPARAM)&item) != LB_ERR);
        HDC dc = ::GetDC(list);
        int backgroundPx = 0, textPx = 0, greyPx = 0;
        for (int y = item.top; y < item.bottom; ++y)
            for (int x = item.left; x < item.right; ++x) {
                COLORREF c = ::GetPixel(dc, x, y);
                backgroundPx += c == background;
                // All three channels must exceed 200, which leaves out the darker blended edges of
                // the glyphs.
                textPx += GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200;   // white glyphs
                greyPx += c == SkinTheme.clrSilver;
            }
        ::ReleaseDC(list, dc);
        int areaPx = (item.right - item.left) * (item.bottom - item.top);
        // More than half leaves room for the glyphs and still proves that the skin's colour fills
        // the row.
        CHECK(backgroundPx > areaPx / 2);
        CHECK(textPx > 10);
        CHECK(greyPx == 0);
    }
    // The picture is saved before the drop-down closes, while the list still shows.
    SaveWindowImage(list, "combo_open_list");
    combo.ShowDropDown(FALSE);
}

TEST_CASE("the search box reports Enter with 221 and its button with 0; its prompt is no input") {
    CEditHost host;
    plixLookUpCtrl search;
    REQUIRE(search.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 42), &host, 30));
    CString text;
    search.Edit().GetWindowText(text);
    CHECK(text.IsEmpty());
    CHECK(search.Edit().GetLimitText() == 100);
    search.Edit().SetFocus();
    search.Edit().SetWindowText(L"大门");
    // Enter goes through AfxPreTranslateMessage because sending WM_KEYDOWN straight to the edit
    // would bypass PreTranslateMessage. A true result means the key was consumed.
    MSG enter = {search.Edit().m_hWnd, WM_KEYDOWN, VK_RETURN, 0};
    CHECK(AfxPreTranslateMessage(&enter));
    search.SendMessage(WM_COMMAND, MAKEWPARAM(plixLookUpCtrl::kButtonId, BN_CLICKED), (LPARAM)search.Button().m_hWnd);
    // Exactly two codes: setting the focus and the text must not notify the host as well.
    REQUIRE(host.codes.size() == 2);
    CHECK(host.codes[0] == plixLookUpCtrl::kNotifyEnter);
    CHECK(host.codes[1] == 0);
    search.Edit().GetWindowText(text);
    CHECK(text == L"大门");
}

TEST_CASE("the image window zooms by the wheel between 10 and 100 and the overview resets it") {
    CEditHost host;
    plixImageFocusWnd wnd(nullptr);
    REQUIRE(wnd.Create(L"", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 40));
    // Turning the wheel up lowers Zoom(). Thirty notches run into the limit, so the value must
    // stop at 10 and not pass it.
    for (int i = 0; i < 30; ++i) wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    CHECK(wnd.Zoom() == 10);
    // The wheel delta is a signed 16-bit value in the high word, hence the cast of the negative
    // notch to WORD.
    for (int i = 0; i < 30; ++i) wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-WHEEL_DELTA), 0);
    CHECK(wnd.Zoom() == 100);
    // One notch away from the limit first, so that the 100 after ToggleOverview comes from the
    // reset.
    wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    wnd.ToggleOverview();
    CHECK(wnd.Zoom() == 100);
    CHECK(wnd.InsetShown());
}
