#include "video/CCreateGifDlg.h"

#include <cstdlib>

#include "common/TextConvert.h"
#include "resources/gif_res.h"
#include "tests/modules/management/ywgl/YwglTestSupport.h"
#include "tests/support/Deadline.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/WidgetTestEnv.h"

using ywgltest::FileExists;
using ywgltest::ReadGif;

namespace {

class TestGifDlg : public CCreateGifDlg {
public:
    using CCreateGifDlg::CCreateGifDlg;
    // Texts in order of arrival, without caption or flag. Comparing the whole vector therefore
    // checks wording, order and that nothing else was said.
    std::vector<CString> notices;
    bool Said(LPCWSTR text) const {
        for (const CString& n : notices)
            if (n == text) return true;
        return false;
    }

protected:
    void ShowNotice(LPCWSTR, LPCWSTR text, bool) override { notices.push_back(text); }
};

// The time fields and the day of the week stay zero. The same day at both ends of a range still
// has to list that day's pictures.
SYSTEMTIME Day(int year, int month, int day) {
    SYSTEMTIME t = {};
    t.wYear = WORD(year);
    t.wMonth = WORD(month);
    t.wDay = WORD(day);
    return t;
}

// The dialog modeless over the test's folder, with the stand-in's pictures of 2026-12-12 listed.
struct GifDialogFixture {
    testsupport::StandIn& server = ywgltest::LoggedInServer();
    // Declared before output and dlg, whose initialisers call folder.File(). Destruction runs in
    // reverse, so the dialog is gone before its folder.
    TempDir folder;
    CString output = folder.File(L"made.gif");
    TestGifDlg dlg;

    GifDialogFixture(int deviceId, const wchar_t* name)
        : dlg(ywgltest::StandInDevice(deviceId, name), folder.File(L"made.gif")) {
        widgettest::EnsureSkin();
        // Two levels deep on purpose: a server name that climbs with ..\.. out of a channel's
        // folder would still land inside the test's folder, where it can be looked for.
        dlg.SetCacheRoot(folder.File(L"cache\\tmp"));
        REQUIRE(dlg.Create(IDD_CREATE_GIF, nullptr));
        dlg.ShowWindow(SW_SHOW);
        dlg.SetDateRange(Day(2026, 12, 12), Day(2026, 12, 12));
    }
    ~GifDialogFixture() {
        if (dlg.m_hWnd) dlg.DestroyWindow();
    }
    void TickAll() {
        for (int row = 0; row < dlg.ListedCount(); ++row) dlg.TickRow(row, true);
    }
    void Make() {
        dlg.SendMessage(WM_COMMAND, IDOK);
        // Were the press refused, the wait below would end at once and the checks would read a
        // result that was never made.
        REQUIRE(dlg.IsBusy());
        REQUIRE(testsupport::WaitUntil([&] { return !dlg.IsBusy(); }, 120000));
    }
};

}  // namespace

TEST_CASE("GIF dialog: sixty ticked rows make a looping GIF of the first fifty, 2 s a frame") {
    GifDialogFixture f(1006, L"文儒坊");
    CHECK(widgettest::WindowText(f.dlg.m_hWnd) == L"Gif保存（文儒坊）");
    f.dlg.Query();
    REQUIRE(f.dlg.ListedCount() == 60);     // only this channel's pictures of the day
    f.TickAll();
    f.Make();
    CHECK(f.dlg.MakeResult().ok);
    CHECK(f.dlg.StartDateText() == L"2026-12-12");
    std::vector<std::string> served = ywgltest::PictureDownloads(f.server);
    // Fifty requests, not sixty: the limit applies before downloading, so the ten surplus rows are
    // never fetched.
    REQUIRE(served.size() == 50);
    const char* cycle[] = {"bmp8_160x120", "jpg_96x64", "bmp24_123x77", "bmp4_100x75"};
    // Downloads follow the order of the list: the last one, i = 49, has 49 % 4 = 1 and must be
    // jpg_96x64.
    for (size_t i = 0; i < served.size(); ++i) CHECK(served[i] == cycle[i % 4]);
    ywgltest::GifFacts gif = ReadGif(f.output);
    CHECK(gif.valid);
    CHECK(gif.frames == 50);
    CHECK(gif.loops);
    // GIF delays count hundredths of a second, so 200 is 2 s.
    CHECK(gif.delays == std::vector<int>(50, 200));
    // The other three sizes in the cycle fit within 160x120.
    CHECK(gif.width == 160);
    CHECK(gif.height == 120);
    CHECK(f.dlg.notices.empty());
    widgettest::Screenshot("ywgl_gif_dialog_done");
}

TEST_CASE("GIF dialog: failed downloads and broken pictures are left out, server names stay inside the cache") {
    GifDialogFixture f(1005, L"衣锦坊");
    f.dlg.Query();
    REQUIRE(f.dlg.ListedCount() == 14);
    f.TickAll();
    widgettest::Screenshot("ywgl_gif_dialog_ticked");
    f.Make();
    REQUIRE(f.dlg.MakeResult().ok);
    CHECK(f.dlg.FailedDownloads() == 1);                  // the picture the server no longer has
    CHECK(f.dlg.MakeResult().skipped.size() == 2);        // a cut BMP and a page named .jpg
    ywgltest::GifFacts gif = ReadGif(f.output);
    CHECK(gif.valid);
    // 14 ticked, less 1 failed download and 2 skipped pictures.
    CHECK(gif.frames == 11);
    CHECK(gif.width == 640);                              // the largest picture, not the first
    CHECK(gif.height == 360);
    CString cache = f.folder.File(L"cache\\tmp\\衣锦坊\\");
    CHECK(FileExists(cache + L".._.._逃逸.bmp"));
    CHECK_FALSE(FileExists(f.folder.File(L"cache\\逃逸.bmp")));
    CHECK_FALSE(FileExists(f.folder.File(L"逃逸.bmp")));
}

TEST_CASE("GIF dialog: no usable picture says 制作GIF失败 and leaves no file") {
    GifDialogFixture f(1007, L"南街派出所门口");
    f.dlg.Query();
    REQUIRE(f.dlg.ListedCount() == 4);
    f.TickAll();
    f.Make();
    CHECK_FALSE(f.dlg.MakeResult().ok);
    // One notice for the whole attempt, not one for each of the four pictures.
    CHECK(f.dlg.notices == std::vector<CString>{L"制作GIF失败"});
    CHECK_FALSE(FileExists(f.output));
    CHECK(::IsWindowVisible(f.dlg.m_hWnd));               // stays open for another choice
}

TEST_CASE("GIF dialog: what the operator is told before anything is made") {
    GifDialogFixture f(1006, L"文儒坊");
    SUBCASE("OK with nothing ticked") {
        f.dlg.Query();
        // Sent directly because Make() requires the dialog to become busy, which must not happen
        // here.
        f.dlg.SendMessage(WM_COMMAND, IDOK);
        CHECK(f.dlg.notices == std::vector<CString>{L"请选择图片"});
        CHECK_FALSE(f.dlg.IsBusy());
    }
    SUBCASE("a range without pictures") {
        f.dlg.SetDateRange(Day(2026, 1, 1), Day(2026, 1, 2));
        f.dlg.Query();
        CHECK(f.dlg.ListedCount() == 0);
        CHECK(f.dlg.notices == std::vector<CString>{L"当前时间段没有图片"});
    }
    SUBCASE("the platform refuses the list") {
        Json::Value fault;
        fault["kind"] = "code0";
        fault["path"] = "/deviceVideoImage/list";
        fault["message"] = "查询失败";
        fault["subCode"] = "05";
        // Set before Query(), so that the list request meets the fault.
        REQUIRE(f.server.Fault(fault));
        f.dlg.Query();
        CHECK(f.dlg.ListedCount() == 0);
        REQUIRE(f.dlg.notices.size() == 1);
        // Only the five-character prefix is fixed here; what follows it is left open.
        CHECK(f.dlg.notices[0].Left(5) == L"错误消息：");
    }
    SUBCASE("cancel and a second OK while the pictures download") {
        f.dlg.Query();
        f.TickAll();
        // The downloads advance only through posted messages, so nothing moves until the
        // wait below pumps: the dialog is busy for both presses.
        f.dlg.SendMessage(WM_COMMAND, IDOK);
        REQUIRE(f.dlg.IsBusy());
        f.dlg.SendMessage(WM_COMMAND, IDCANCEL);
        f.dlg.SendMessage(WM_COMMAND, IDOK);
        CHECK(f.dlg.notices == std::vector<CString>{L"当前在制作GIF中", L"请勿重复操作"});
        CHECK(::IsWindow(f.dlg.m_hWnd));
        REQUIRE(testsupport::WaitUntil([&] { return !f.dlg.IsBusy(); }, 120000));
        CHECK(f.dlg.MakeResult().ok);
        // Neither press disturbed the running job: the full fifty frames are still there.
        CHECK(ReadGif(f.output).frames == 50);
    }
}

namespace {

// A pixel of the static with text inside its bottom row, where the text leaves the background.
COLORREF LabelBackground(HWND dialog, const wchar_t* text) {
    HWND label = ::FindWindowExW(dialog, nullptr, L"Static", text);
    REQUIRE(label);
    RECT r;
    ::GetClientRect(label, &r);
    // The client rectangle's right and bottom are exclusive: for a 60x20 label this reads pixel
    // (58, 19), on the last row.
    return widgettest::ClientPixel(label, r.right - 2, r.bottom - 1);
}

// Each channel may differ by up to 47, since a background bitmap need not be one flat colour. The
// channels are promoted to int before subtracting, so abs() sees negative differences.
bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) < 48 && std::abs(GetGValue(a) - GetGValue(b)) < 48 &&
           std::abs(GetBValue(a) - GetBValue(b)) < 48;
}

}  // namespace

TEST_CASE("GIF dialog: its labels sit on the skin's dialog background, not on black boxes") {
    GifDialogFixture f(1006, L"文儒坊");
    CHECK(f.dlg.HasBkBitmap());
    // RDW_UPDATENOW paints before the call returns and RDW_ALLCHILDREN includes the labels, so the
    // pixels read below are fresh.
    f.dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    widgettest::Pump();
    COLORREF dialog = widgettest::ClientPixel(f.dlg.m_hWnd, 4, 4);
    // Near() alone would accept black labels on a black dialog, so the reference pixel is checked
    // first.
    CHECK(dialog != RGB(0, 0, 0));
    for (const wchar_t* text : {L"开始日期", L"结束日期"}) {
        COLORREF label = LabelBackground(f.dlg.m_hWnd, text);
        CAPTURE(label);
        CHECK(label != RGB(0, 0, 0));
        CHECK(Near(label, dialog));
    }
    widgettest::Screenshot("ywgl_gif_dialog_labels");
}
