// The channel search page on a real window: districts from the stand-in's tree, keyword and
// filters, the "more" toggle, and a double click handing the device to the module that asked.
#include "shell/CChannelFindDlg.h"

#include <commctrl.h>

#include "resources/channelfind_res.h"
#include "tests/shell/StandInTree.h"
#include "tests/shell/dialogs/DialogScript.h"
#include "tests/support/Doctest.h"
#include "widgets/plixTabPanel.h"

using namespace widgettest;
using namespace dialogtest;

namespace {

class TestSource : public ChannelFindSource {
public:
    DWORD TreeStamp() override { return stamp; }
    bool CopyTree(std::vector<DistrictInfo>& out) override {
        ++copies;
        out = StandInTree();
        return true;
    }
    void Picked(const DeviceInfo& device, const channelsearch::PickAction& action, CPanelView*) override {
        picked.push_back(device.name);
        actions.push_back(action.nodeAction);
    }
    DWORD stamp = 1;
    int copies = 0;
    std::vector<std::string> picked;
    std::vector<int> actions;
};

// A parent that records the page's request to leave.
class LeaveRecorder : public CWnd {
public:
    int leaves = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override {
        if (message == MSG_TAB_ACTIVATE_PAGE)
            ++leaves;
        return CWnd::WindowProc(message, wp, lp);
    }
};

int Count(HWND dlg, int id) { return static_cast<int>(::SendDlgItemMessageW(dlg, id, CB_GETCOUNT, 0, 0)); }

CString ComboText(HWND dlg, int id, int index) {
    wchar_t buf[128] = {};
    ::SendDlgItemMessageW(dlg, id, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buf));
    return CString(buf);
}

void Select(HWND dlg, int id, int index) {
    ::SendDlgItemMessageW(dlg, id, CB_SETCURSEL, index, 0);
    ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(::GetDlgItem(dlg, id)));
}

std::vector<CString> Rows(CChannelFindDlg& dlg) {
    std::vector<CString> rows;
    for (int i = 0; i < dlg.Results().GetItemCount(); ++i)
        rows.push_back(dlg.Results().GetItemText(i, 0) + L"|" + dlg.Results().GetItemText(i, 1));
    return rows;
}

bool Visible(HWND dlg, int id) { return ::IsWindowVisible(::GetDlgItem(dlg, id)) != FALSE; }

}  // namespace

TEST_CASE("channel search page: districts, keyword, filters and a double click, on real windows") {
    EnsureSkin();
    LeaveRecorder parent;
    REQUIRE(parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(30, 34, 41))), L"stage",
                            WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 340, 640), nullptr, 0));
    TestSource source;
    {
        CChannelFindDlg page(nullptr, 1, &source);
        REQUIRE(page.CreatePage(&parent));
        page.MoveWindow(0, 0, 340, 640);
        page.ShowWindow(SW_SHOW);
        HWND dlg = page.m_hWnd;

        // The filter combos: "全部" first, hidden until "更多".
        CHECK(Count(dlg, IDC_CF_ONLINE) == 3);
        CHECK(ComboText(dlg, IDC_CF_ALARM, 2) == L"异常");
        CHECK_FALSE(Visible(dlg, IDC_CF_ONLINE));

        page.SendMessage(MSG_TAB_SELECTED, 0, 0);
        CHECK(source.copies == 1);
        REQUIRE(Count(dlg, IDC_CF_FIRST) == 1);
        CHECK(ComboText(dlg, IDC_CF_FIRST, 0) == L"鼓楼区");
        REQUIRE(Count(dlg, IDC_CF_SECOND) == 5);
        CHECK(ComboText(dlg, IDC_CF_SECOND, 0) == L"     ");
        CHECK(ComboText(dlg, IDC_CF_SECOND, 2) == L"南街街道");
        page.SendMessage(MSG_TAB_SELECTED, 0, 0);
        CHECK(source.copies == 1);   // the same tree is not copied again

        // A Chinese keyword with blanks, searched with Enter.
        SetText(dlg, IDC_CF_KEYWORD, L" 坊 ");
        page.SendMessage(WM_COMMAND, IDOK, 0);
        CHECK(Rows(page) == std::vector<CString>{L"衣锦坊|在线", L"文儒坊|离线"});

        // Second level and online only, with the search button.
        SetText(dlg, IDC_CF_KEYWORD, L"");
        Select(dlg, IDC_CF_SECOND, 2);
        Click(dlg, IDC_CF_MORE);
        CHECK(page.MoreShown());
        CHECK(Visible(dlg, IDC_CF_ALARM));
        Select(dlg, IDC_CF_ONLINE, 1);
        Click(dlg, IDC_CF_SEARCH);
        CHECK(Rows(page) == std::vector<CString>{L"南街派出所门口|在线", L"南后街口|在线", L"衣锦坊|在线"});

        // Every alarmed device of the first level, online or not.
        Select(dlg, IDC_CF_SECOND, 0);
        Select(dlg, IDC_CF_ONLINE, 0);
        Select(dlg, IDC_CF_ALARM, 2);
        Click(dlg, IDC_CF_SEARCH);
        CHECK(Rows(page) == std::vector<CString>{L"衣锦坊|在线", L"文儒坊|离线"});
        // The list starts below the filters while they show.
        CRect list, alarm;
        page.Results().GetWindowRect(&list);
        ::GetWindowRect(::GetDlgItem(dlg, IDC_CF_ALARM), &alarm);
        CHECK(list.top > alarm.bottom);
        Pump();
        Screenshot("channel_search");

        // A double click on the second row opens it in the preview (action 4).
        RECT row = {LVIR_BOUNDS};
        REQUIRE(::SendMessageW(page.Results().m_hWnd, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
        LPARAM at = MAKELPARAM(row.left + 10, (row.top + row.bottom) / 2);
        ::SendMessageW(page.Results().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(page.Results().m_hWnd, WM_LBUTTONUP, 0, at);
        ::SendMessageW(page.Results().m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        ::SendMessageW(page.Results().m_hWnd, WM_LBUTTONUP, 0, at);
        Pump();
        REQUIRE(source.picked.size() == 1);
        CHECK(source.picked[0] == Ansi(L"文儒坊"));
        CHECK(source.actions[0] == 4);

        // Hiding the filters puts the list back under the buttons.
        Click(dlg, IDC_CF_MORE);
        CHECK_FALSE(Visible(dlg, IDC_CF_ALARM));
        CRect search;
        page.Results().GetWindowRect(&list);
        ::GetWindowRect(::GetDlgItem(dlg, IDC_CF_SEARCH), &search);
        CHECK(list.top > search.bottom);
        CHECK(list.top < search.bottom + 20);

        // The close button asks the tab panel to bring the previous page back.
        Click(dlg, IDC_CF_CLOSE);
        CHECK(parent.leaves == 1);
    }
    parent.DestroyWindow();
}
