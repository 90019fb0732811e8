/*
 * Drives a download list through a real child window and checks what its parent, its tips and its
 * pixels show. The fixture makes a host, a raw list view that the control subclasses, and a fake
 * provider of row states and texts. Tests add rows, aim at the buttons through DownloadButtonArea
 * and read the codes the host recorded. Posted messages count only after a pump, so checks on
 * clicks come after it. The last test compares two captures of the painted list instead of
 * notifications.
 */
#include "widgets/plixDownloadListCtrl.h"
#include "tests/widgets/ListsTestSupport.h"
#include "tests/support/Doctest.h"

#include <utility>
#include <vector>

using namespace widgets;

namespace {

class FakeProvider : public DownloadListProvider {
public:
    std::vector<int> states;
    bool timeOk = true;
    // A row at or past the end of the vector has state 0, so a list with more rows than states
    // still gets an answer.
    int GetState(int row, DWORD_PTR) override { return row < static_cast<int>(states.size()) ? states[row] : 0; }
    bool GetInfoText(int, DWORD_PTR, CString& text) override {
        text = L"12.5 MB  2026-12-12 09:00:00";
        return true;
    }
    bool GetTimeText(int, DWORD_PTR, CString& text) override {
        text = L"11:42 完成";
        return timeOk;
    }
    bool GetProgressText(int, DWORD_PTR, CString& text) override {
        text = L"67%";
        return true;
    }
};

class ClickHost : public CWnd {
public:
    std::vector<std::pair<int, int>> clicks;     // (code, row)
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override {
        auto* nm = reinterpret_cast<NMDOWNLOADLIST*>(lp);
        // The id and the range 0 to 5 pick out the list's own codes. Standard codes such as
        // NM_CLICK are negative as int and go on to the base class. The row is read only after
        // this test, because other notifications need not carry the larger structure.
        if (nm->hdr.idFrom == 4500 && static_cast<int>(nm->hdr.code) >= 0 && static_cast<int>(nm->hdr.code) <= 5) {
            // The list is expected to repeat the code in wParam, where WM_NOTIFY normally carries
            // the control id.
            CHECK(static_cast<int>(wp) == static_cast<int>(nm->hdr.code));
            clicks.push_back({static_cast<int>(nm->hdr.code), nm->row});
            return TRUE;
        }
        return CWnd::OnNotify(wp, lp, result);
    }
};

struct DownloadFixture {
    ClickHost host;
    plixDownloadListCtrl list;
    FakeProvider provider;
    explicit DownloadFixture(int height = 240) {
        liststest::EnsureTestSkin();
        REQUIRE(host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(320, 440, 720, 900), CWnd::FromHandle(liststest::Stage()), 0));
        // A plain list view is made first and then taken over by SubclassCtrl. Its id 4500 is the
        // one ClickHost filters on, so the two numbers must stay equal.
        HWND raw = ::CreateWindowExW(0, WC_LISTVIEWW, L"",
                                     WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER,
                                     0, 0, 380, height, host.m_hWnd, reinterpret_cast<HMENU>(4500), nullptr, nullptr);
        REQUIRE(raw);
        REQUIRE(list.SubclassCtrl(raw) == 1);
        list.SetProvider(&provider);
        list.SetColumns(nullptr, nullptr, 1);
        list.SetDoubleLineRows();
    }
    // The destructor body runs before the members go, so the list window is destroyed with its
    // parent while the provider still exists.
    ~DownloadFixture() { host.DestroyWindow(); }
    void AddRows(std::vector<int> states) {
        // The states go in before the rows, so a request made during an insert already finds them.
        // Rows are inserted from 0, so this expects an empty list, where row i matches states[i].
        provider.states = states;
        for (size_t i = 0; i < states.size(); ++i) {
            WCHAR name[64];
            ::wsprintfW(name, L"录像_%d_20261212_090000.mp4", static_cast<int>(i));
            list.InsertItem(static_cast<int>(i), name);
        }
    }
    CPoint Button(int row, int button) {
        CRect bounds;
        list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        RECT area = DownloadButtonArea(bounds);
        // Buttons are counted in steps of 20 pixels from the left of the area, and 10 more reaches
        // the middle: button 2 is hit at area.left + 50.
        return CPoint(area.left + button * 20 + 10, (area.top + area.bottom) / 2);
    }
    void Click(int row, int button) {
        CPoint p = Button(row, button);
        list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        // The release is queued before the press is sent, because a list view may wait for it in a
        // message loop of its own inside WM_LBUTTONDOWN. With the order turned round, the sent
        // press might not return in time.
        list.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        liststest::PumpPending();
    }
};

}  // namespace

TEST_CASE("download list: click codes by row state and button") {
    DownloadFixture f;
    f.AddRows({2, 1, 0, -1});
    struct Row { int row; int button; int code; };     // code -1: nothing reaches the parent
    // By these entries state 2 answers on all three buttons, state 1 on the middle and right one,
    // and states 0 and -1 on the right one with the start code.
    const Row rows[] = {
        {0, 0, kDownloadCodePlay}, {0, 1, kDownloadCodeOpenFile}, {0, 2, kDownloadCodeDelete},
        {1, 0, -1}, {1, 1, kDownloadCodeOpenFile}, {1, 2, kDownloadCodeDelete},
        {2, 0, -1}, {2, 1, -1}, {2, 2, kDownloadCodeStart},
        {3, 0, -1}, {3, 2, kDownloadCodeStart},
    };
    for (const Row& r : rows) {
        CAPTURE(r.row);
        CAPTURE(r.button);
        f.host.clicks.clear();
        f.Click(r.row, r.button);
        if (r.code < 0) {
            CHECK(f.host.clicks.empty());
        } else {
            // REQUIRE ends the test here if nothing or too much arrived, since the next lines
            // index the first click.
            REQUIRE(f.host.clicks.size() == 1);
            CHECK(f.host.clicks[0].first == r.code);
            CHECK(f.host.clicks[0].second == r.row);
        }
    }
}

TEST_CASE("download list: button tips by state") {
    DownloadFixture f;
    f.AddRows({2, 1, 0});
    struct Row { int row; int button; const wchar_t* tip; };
    const Row rows[] = {
        {0, 0, L"播放"}, {0, 1, L"查看文件"}, {0, 2, L"删除下载"},
        {1, 0, L""}, {1, 2, L"删除下载"}, {2, 2, L"开始下载"}, {2, 0, L""},
    };
    for (const Row& r : rows) {
        CAPTURE(r.row);
        CAPTURE(r.button);
        CPoint p = f.Button(r.row, r.button);
        // The move is sent, not posted, so the list has handled it before the tip is read. An
        // empty tip is expected where the state offers nothing on that button.
        f.list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        CHECK(f.list.TipText() == r.tip);
    }
}

TEST_CASE("download list: a row that only became visible after a resize still takes clicks") {
    // The per-row button states were sized once; rows below the first size had none.
    DownloadFixture f(100);
    // Parentheses matter here: this makes twenty rows of state 2, while braces would make two rows
    // of states 20 and 2.
    f.AddRows(std::vector<int>(20, 2));
    f.list.MoveWindow(0, 0, 380, 440);
    liststest::PumpPending();
    // The last row that fits whole at the new height; the next line makes sure it lies well down
    // the list.
    int row = f.list.GetCountPerPage() - 1;
    REQUIRE(row >= 6);
    f.Click(row, 1);
    REQUIRE(f.host.clicks.size() == 1);
    CHECK(f.host.clicks[0] == std::make_pair(kDownloadCodeOpenFile, row));
}

TEST_CASE("download list screenshot: glyphs of every state") {
    DownloadFixture f;
    f.AddRows({2, 1, 0, -1, 2});
    f.provider.timeOk = true;
    // Row 4 gets the pointer and row 1 the selection, so one picture holds hovered, selected and
    // plain rows.
    CPoint p = f.Button(4, 1);
    f.list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    f.list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    f.host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    liststest::PumpPending();
    CRect r;
    f.list.GetWindowRect(&r);
    CHECK(liststest::SaveScreen("download_list", r));
}

namespace {

class BlankProvider : public DownloadListProvider {
public:
    // State 1 for every row is what the comparison below relies on: the list without a provider
    // has to look the same as this one.
    int GetState(int, DWORD_PTR) override { return 1; }
    bool GetInfoText(int, DWORD_PTR, CString& text) override { text.Empty(); return true; }
    bool GetTimeText(int, DWORD_PTR, CString& text) override { text.Empty(); return true; }
    bool GetProgressText(int, DWORD_PTR, CString& text) override { text.Empty(); return true; }
};

// Repaints at once and samples every second pixel in both directions. A client area of 380 by 240
// gives 190 * 120 = 22800 colours, in the same order on each call, so two captures can be compared
// as vectors.
std::vector<COLORREF> Capture(CWnd& wnd) {
    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CRect r;
    wnd.GetClientRect(&r);
    HDC dc = ::GetDC(wnd.m_hWnd);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < r.Height(); y += 2)
        for (int x = 0; x < r.Width(); x += 2)
            pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(wnd.m_hWnd, dc);
    return pixels;
}

}  // namespace

TEST_CASE("download list: without a provider a row shows no made-up texts") {
    // Without a provider the list drew sample texts ("6667788", "67%") as if they were real.
    DownloadFixture f;
    f.AddRows({1});
    BlankProvider blank;
    f.list.SetProvider(&blank);
    std::vector<COLORREF> withBlanks = Capture(f.list);
    // Counts the samples that differ from the top left one. Zero would mean an evenly filled
    // picture, and two of those would be equal without proving anything.
    size_t distinct = 0;
    for (COLORREF c : withBlanks)
        distinct += c != withBlanks[0];
    REQUIRE(distinct > 0);                      // the name and glyphs are on the capture
    // This also takes the pointer to the local provider out of the list, as that provider is
    // destroyed before the fixture.
    f.list.SetProvider(nullptr);
    std::vector<COLORREF> without = Capture(f.list);
    CHECK(withBlanks == without);
}
