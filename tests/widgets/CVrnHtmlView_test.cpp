/*
 * Drives the HTML view with real pages in a headless browser process: loading, script calls both
 * ways, painting, keys, menus, drag and drop, and the view without a browser. RecordingView
 * overrides the view's callbacks, so boxes, menus and drops are recorded instead of shown. Load
 * finishes only while messages are pumped, so tests wait on a condition before they go on. Each
 * test puts its own view on the shared host window, then destroys the view and hides the host for
 * the next test.
 */
#include "widgets/CVrnHtmlView.h"

#include "platform/mfc/OleDataSource.h"
#include "tests/support/Doctest.h"
#include "tests/widgets/WindowTestKit.h"
#include "webview/BrowserProcess.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A view that records the boxes it would show and answers them with OK at once.
class RecordingView : public CVrnHtmlView {
public:
    struct Box {
        CString text, caption;
    };
    std::vector<Box> boxes;
    // Counts finished loads over the view's life; tests compare it with an earlier value instead
    // of resetting it.
    int completed = 0;
    std::vector<CString> browserMenus;  // the selection each browser menu was offered
    int customMenus = 0;
    DWORD accept = DROPEFFECT_NONE;     // what the view's own drag handler takes
    std::vector<CString> dropped;       // text of each drop the view took

protected:
    void OnDocumentComplete(const CString&) override { ++completed; }
    // Answers at once, since a real modal box would hold up the test with nobody there to close
    // it.
    int OnShowMessage(const CString& text, const CString& caption, UINT) override {
        boxes.push_back({text, caption});
        return IDOK;
    }
    void ShowBrowserMenu(CPoint, const CString& selection) override { browserMenus.push_back(selection); }
    void OnShowCustomContextMenu(CPoint) override { ++customMenus; }
    // The answer ignores what the page and the drag source offer, so a test sets the outcome
    // through accept alone.
    DWORD OnDragOver(const HtmlDrag&, DWORD, CPoint) override { return accept; }
    DWORD OnDrop(const HtmlDrag& drag, DWORD effect, CPoint) override {
        dropped.push_back(drag.text);
        return effect;
    }
};

CString PageUrl(const char* name = "webview_page.html") {
    const char* source = std::getenv("LUMARIS_SOURCE");
    std::string url = std::string("file://") + (source ? source : ".") + "/tests/data/widgets/" + name;
    return CString(url.c_str());
}

void Click(HWND wnd, UINT down, UINT up, CPoint at) {
    ::SendMessageW(wnd, down, 0, MAKELPARAM(at.x, at.y));
    ::SendMessageW(wnd, up, 0, MAKELPARAM(at.x, at.y));
}

// Loads name into view and waits for its load.
void Load(RecordingView& view, const char* name) {
    // Taken before Navigate, so an earlier load cannot satisfy the wait.
    int before = view.completed;
    REQUIRE(view.Navigate(PageUrl(name)));
    REQUIRE(widgettest::PumpUntil([&] { return view.completed > before; }, 20000));
}

// Casts each character to char, so it suits ASCII text only. Results with Chinese text are
// compared as wide strings instead.
std::string Narrow(const CString& text) {
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) out += (char)text[i];
    return out;
}

}  // namespace

TEST_CASE("a script call before any page returns false and shows nothing") {
    TestHost& host = SharedHost();
    RecordingView view;
    REQUIRE(view.Create(&host, CRect(0, 0, 200, 100), 5001));
    CString result;
    // Before any page a call fails silently, unlike a missing function in a loaded page, which
    // brings up a box.
    CHECK_FALSE(view.CallJScript1(L"say", L"x", &result));
    CHECK(view.boxes.empty());
    view.DestroyWindow();
    HideSharedHost();
}

TEST_CASE("a local page loads, answers calls, calls back, survives an alert, paints and ends with the view") {
    REQUIRE_MESSAGE(!webview::FindBrowserBinary().empty(), "chromium-headless-shell is not installed");
    TestHost& host = SharedHost();
    host.ShowWindow(SW_SHOW);
    RecordingView view;
    view.m_caption = L"Test Map";
    REQUIRE(view.Create(&host, CRect(10, 10, 570, 410), 5002));
    std::vector<std::vector<CString>> fromPage;
    // Registered before Navigate, so a call made during the load would land in fromPage. Otherwise
    // the check that it is empty would prove nothing.
    view.AddExternal(L"CmdFromJs", [&](const std::vector<CString>& args) { fromPage.push_back(args); });
    REQUIRE(view.Navigate(PageUrl()));
    REQUIRE(widgettest::PumpUntil([&] { return view.IsDocumentComplete(); }, 20000));
    // Exactly one: the load of the frame inside the page must not count as a document of its own.
    CHECK(view.completed == 1);
    CHECK(fromPage.empty());  // the page's frame called during the load and was ignored
    // Kept to check at the end that the process is gone; the view cannot be asked once its window
    // is destroyed.
    int pid = view.BrowserPid();
    REQUIRE(pid > 0);

    struct Row {
        const wchar_t* function;
        std::vector<CString> args;
        bool ok;
        const char* result;
        const wchar_t* box = nullptr;   // the start of the failure box's text (it was English)
    };
    // The second row holds quotes, a backslash and a closing script tag, which would break out of
    // script text if arguments were pasted in. The last two rows separate a function that does not
    // exist from one that exists and fails.
    const Row rows[] = {
        {L"joinArgs", {L"a", L"b"}, true, "a|b"},                     // argument order kept
        {L"joinArgs", {L"it's \"quoted\"\\", L"</script>"}, true,     // values, never script text
         "it's \"quoted\"\\|</script>"},
        {L"argCount", {L"1", L"2", L"3"}, true, "3"},
        {L"say", {L"hello from the host"}, true, "shown"},
        {L"noSuchFunction", {}, false, "", L"网页中没有脚本函数 noSuchFunction"},
        {L"fails", {}, false, "", L"网页脚本函数 fails 调用失败："},
    };
    for (const Row& row : rows) {
        CAPTURE(Narrow(row.function));
        size_t boxesBefore = view.boxes.size();
        CString result;
        CHECK(view.CallJScript(row.function, row.args, &result) == row.ok);
        // After a failed call the result is not compared; the box is what counts there.
        if (row.ok) CHECK(Narrow(result) == row.result);
        // REQUIRE rather than CHECK, because the next line reads the last box and needs it to
        // exist.
        REQUIRE(view.boxes.size() == boxesBefore + (row.ok ? 0 : 1));  // a failed call tells the operator
        // Position 0 means the box text starts with the expected words; more may follow, such as
        // details of the error.
        if (!row.ok) CHECK(CString(view.boxes.back().text).Find(row.box) == 0);
    }

    CString result;
    REQUIRE(view.CallJScript1(L"tellHost", L"{\"cmd\":1}", &result));
    // The page's call back to the host arrives through the message loop, not necessarily before
    // CallJScript1 returns, so it is waited for.
    REQUIRE(widgettest::PumpUntil([&] { return !fromPage.empty(); }, 20000));
    REQUIRE(fromPage.size() == 1);
    REQUIRE(fromPage[0].size() == 2);
    // The JSON argument arrives as the same text, not parsed; the second argument is added by the
    // page.
    CHECK(Narrow(fromPage[0][0]) == "{\"cmd\":1}");
    CHECK(Narrow(fromPage[0][1]) == "7");

    // An open alert blocks the page until it is answered; it shows with the view's caption.
    view.boxes.clear();
    // The script can return "after alert" only once OnShowMessage has answered the alert, so the
    // box is handled while this call is still waiting.
    CHECK(view.CallJScript1(L"warn", L"careful", &result));
    CHECK(Narrow(result) == "after alert");
    REQUIRE(view.boxes.size() == 1);
    CHECK(Narrow(view.boxes[0].text) == "careful");
    CHECK(Narrow(view.boxes[0].caption) == "Test Map");
    // One more call shows that the link to the page still works after the alert.
    CHECK(view.CallJScript2(L"joinArgs", L"still", L"works", &result));
    CHECK(Narrow(result) == "still|works");

    // The page's frames reach the window: its orange band is on screen.
    REQUIRE(widgettest::PumpUntil([&] { return view.FramesPainted() > 0; }, 20000));
    REQUIRE(widgettest::PumpUntil([&] { return widgettest::ClientPixel(view.m_hWnd, 100, 40) == RGB(0xe8, 0xa3, 0x17); },
                                  20000));
    widgettest::Screenshot("webview_page");

    // The browser must have ended when DestroyWindow returns: the next line looks for the process
    // without pumping.
    view.DestroyWindow();
    CHECK_FALSE(webview::ProcessExists(pid));
    HideSharedHost();
}

TEST_CASE("after a busy moment the view shows the page's last state, not a picture from before") {
    REQUIRE_MESSAGE(!webview::FindBrowserBinary().empty(), "chromium-headless-shell is not installed");
    TestHost& host = SharedHost();
    host.ShowWindow(SW_SHOW);
    RecordingView view;
    REQUIRE(view.Create(&host, CRect(10, 10, 210, 110), 5003));
    Load(view, "webview_steps.html");
    // The call only sets the colour steps going; they run on in the page while this thread sleeps.
    REQUIRE(view.CallJScript(L"stepColours", {}));
    // The window answers nothing while the page changes four times: the browser holds back
    // what it draws once two pictures wait.
    ::Sleep(1500);
    auto yellow = [&] {  // the last colour, give or take what the pictures' compression moves
        COLORREF c = widgettest::ClientPixel(view.m_hWnd, 100, 50);
        // Red and green above 176 with blue below 16 lets only a strong yellow through.
        return GetRValue(c) > 0xb0 && GetGValue(c) > 0xb0 && GetBValue(c) < 0x10;
    };
    // The last picture can arrive only once messages are pumped again, so the pixel is polled.
    CHECK(widgettest::PumpUntil(yellow, 20000));
    view.DestroyWindow();
    HideSharedHost();
}

TEST_CASE("keys typed into the view reach the page's focused field") {
    REQUIRE_MESSAGE(!webview::FindBrowserBinary().empty(), "chromium-headless-shell is not installed");
    TestHost& host = SharedHost();
    host.ShowWindow(SW_SHOW);
    RecordingView view;
    REQUIRE(view.Create(&host, CRect(0, 0, 400, 200), 5003));
    Load(view, "webview_menu.html");
    CString result;
    Click(view.m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONUP, CPoint(50, 70));
    // The click has to travel to the browser, so the page itself is asked until it reports the
    // field as focused. Keys sent earlier could miss the field.
    REQUIRE(widgettest::PumpUntil([&] { return view.CallJScript(L"focused", {}, &result) && result == L"field"; }, 20000));
    // Trace: 'a' and 'b' give "ab", Backspace leaves "a", and the Chinese character makes it "a中".
    // Backspace goes as a key press, the others as characters, so both routes are covered.
    for (UINT ch : {(UINT)'a', (UINT)'b'}) ::SendMessageW(view.m_hWnd, WM_CHAR, ch, 0);
    ::SendMessageW(view.m_hWnd, WM_KEYDOWN, VK_BACK, 0);
    ::SendMessageW(view.m_hWnd, WM_KEYUP, VK_BACK, 0);
    ::SendMessageW(view.m_hWnd, WM_CHAR, 0x4E2D, 0);  // 中
    CHECK(widgettest::PumpUntil([&] { return view.CallJScript(L"fieldValue", {}, &result) && result == L"a中"; },
                                20000));
    // This flag keeps a dialog from taking Tab, Enter and the arrow keys before the view sees
    // them.
    CHECK((::SendMessageW(view.m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS) != 0);
    view.DestroyWindow();
    HideSharedHost();
}

TEST_CASE("a right click gets the menu its mode gives for what lies under the pointer") {
    REQUIRE_MESSAGE(!webview::FindBrowserBinary().empty(), "chromium-headless-shell is not installed");
    TestHost& host = SharedHost();
    host.ShowWindow(SW_SHOW);
    RecordingView view;
    REQUIRE(view.Create(&host, CRect(0, 0, 400, 200), 5004));
    Load(view, "webview_menu.html");
    struct Row {
        int mode;
        bool selected;
        CPoint at;
        int browserMenus, customMenus;
    };
    // Client points on the test page: plain text, the input field and a picture.
    const CPoint text(20, 20), field(50, 70), picture(30, 120);
    // Mode 0 gives no menu, even on selected text. Mode 1 gives the browser's menu on the picture.
    // Mode 2 gives it for selected text or the field, but nothing on the picture. Mode 3 gives it
    // for selected text and the custom menu otherwise, even over the field.
    const Row rows[] = {
        {3, true, text, 1, 0},     {3, false, picture, 0, 1}, {3, false, field, 0, 1},
        {2, false, field, 1, 0},   {2, false, picture, 0, 0}, {2, true, text, 1, 0},
        {0, true, text, 0, 0},     {0, false, field, 0, 0},   {1, false, picture, 1, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.mode);
        CAPTURE(row.at.x);
        CAPTURE(row.selected);
        CString result;
        // All rows share one loaded page, so each sets or clears the selection itself; one left
        // from the row before would change the menu.
        REQUIRE(view.CallJScript(row.selected ? L"selectText" : L"clearSelection", {}, &result));
        view.m_contextMenuMode = row.mode;
        view.browserMenus.clear();
        view.customMenus = 0;
        // The counts are read straight after the click with no pumping, so the choice of menu must
        // be made before the sent messages return.
        Click(view.m_hWnd, WM_RBUTTONDOWN, WM_RBUTTONUP, row.at);
        CHECK(view.browserMenus.size() == (size_t)row.browserMenus);
        CHECK(view.customMenus == row.customMenus);
        if (row.selected && !view.browserMenus.empty()) CHECK(Narrow(view.browserMenus[0]) == "some page text");
    }
    view.DestroyWindow();
    HideSharedHost();
}

TEST_CASE("a missing page function is boxed once per page load, then only logged") {
    REQUIRE_MESSAGE(!webview::FindBrowserBinary().empty(), "chromium-headless-shell is not installed");
    TestHost& host = SharedHost();
    RecordingView view;
    REQUIRE(view.Create(&host, CRect(0, 0, 300, 200), 5005));
    Load(view, "webview_menu.html");
    // Five calls to one missing function may add a single box, yet every call still has to return
    // false.
    for (int i = 0; i < 5; ++i) CHECK_FALSE(view.CallJScript2(L"updateMarker", L"dev1", L"3"));
    CHECK(view.boxes.size() == 1);  // was one modal box per device change
    // The memory is per function name: another missing function gets its own first box, which
    // makes two.
    CHECK_FALSE(view.CallJScript1(L"centerToPoint", L"dev1"));
    CHECK(view.boxes.size() == 2);
    // Loading the same page again clears that memory, so the known name is boxed once more and the
    // total becomes three.
    Load(view, "webview_menu.html");
    CHECK_FALSE(view.CallJScript2(L"updateMarker", L"dev1", L"3"));
    CHECK(view.boxes.size() == 3);
    view.DestroyWindow();
    HideSharedHost();
}

TEST_CASE("without a browser the view shows the notice and every script call is false without a box") {
    // Holds for the Navigate call only and is removed right after it, so later tests find the
    // browser again. The check in between does not abort the test, so the removal is reached
    // either way.
    setenv("LUMARIS_BROWSER", "", 1);
    TestHost& host = SharedHost();
    host.ShowWindow(SW_SHOW);
    RecordingView view;
    REQUIRE(view.Create(&host, CRect(0, 0, 560, 120), 5006));
    CHECK_FALSE(view.Navigate(PageUrl()));
    unsetenv("LUMARIS_BROWSER");
    CHECK(view.BrowserMissing());
    // -1 stands for no browser process.
    CHECK(view.BrowserPid() == -1);
    CString result;
    // The notice in the view already tells the operator, so calls must not add a box each.
    CHECK_FALSE(view.CallJScript1(L"say", L"x", &result));
    CHECK_FALSE(view.CallJScript2(L"defaultToPoint", L"dev1", L"6"));
    CHECK(view.boxes.empty());
    // Forces the pending paint now, because the pixels are read next without pumping.
    view.UpdateWindow();
    // Some of the notice's dark text is on the white view.
    bool inked = false;
    // Row 60 is the middle of the 120 px high view. Every second pixel is tried until one is not
    // white.
    for (int x = 0; x < 560 && !inked; x += 2) inked = widgettest::ClientPixel(view.m_hWnd, x, 60) != RGB(255, 255, 255);
    CHECK(inked);
    widgettest::Screenshot("webview_no_browser");
    view.DestroyWindow();
    HideSharedHost();
}

TEST_CASE("a page the view went on to at another origin cannot call the host") {
    REQUIRE_MESSAGE(!webview::FindBrowserBinary().empty(), "chromium-headless-shell is not installed");
    TestHost& host = SharedHost();
    RecordingView view;
    REQUIRE(view.Create(&host, CRect(0, 0, 300, 200), 5007));
    std::vector<CString> fromPage;
    view.AddExternal(L"CmdFromJs", [&](const std::vector<CString>& args) { fromPage.push_back(args[0]); });
    Load(view, "webview_menu.html");
    CString result;
    REQUIRE(view.CallJScript(L"callHost", {}, &result));
    // Shows first that a local page does reach the host. The silence after leaving then means a
    // refusal and not a broken link.
    REQUIRE(widgettest::PumpUntil([&] { return fromPage.size() == 1; }, 20000));
    int loads = view.completed;
    // The script call returns before the new page has finished loading, so the load counter is
    // awaited.
    REQUIRE(view.CallJScript(L"leave", {}, &result));
    REQUIRE(widgettest::PumpUntil([&] { return view.completed > loads; }, 20000));
    // The blob: page called on its load; a round trip later nothing more has arrived.
    view.CallJScript(L"noSuchFunction", {}, &result);
    CHECK(fromPage.size() == 1);   // any origin reached the host before
    view.DestroyWindow();
    HideSharedHost();
}

TEST_CASE("a drag over the view reaches the page first, then the view's own handler decides the effect") {
    REQUIRE_MESSAGE(!webview::FindBrowserBinary().empty(), "chromium-headless-shell is not installed");
    ::OleInitialize(nullptr);   // before the view registers as a drop target
    TestHost& host = SharedHost();
    host.ShowWindow(SW_SHOW);
    RecordingView view;
    REQUIRE(view.Create(&host, CRect(10, 10, 410, 310), 5008));
    Load(view, "webview_drop.html");
    CRect rect;
    // A drag follows the real cursor and not sent messages, so the cursor must stand over the view
    // before DoDragDrop starts.
    view.GetWindowRect(&rect);
    ::SetCursorPos(rect.CenterPoint().x, rect.CenterPoint().y);

    // The page file is dragged by its path as the program sees it.
    std::string unixPage = std::string(std::getenv("LUMARIS_SOURCE")) + "/tests/data/widgets/webview_drop.html";
    // The path is turned into a drive path: /src/tests becomes Z:\src\tests.
    for (char& c : unixPage) c = c == '/' ? '\\' : c;
    const CString page = L"Z:" + CString(unixPage.c_str());
    struct Row {
        DWORD accept;
        bool file;
        DWORD effect;
        const char* drops;   // what the page saw dropped so far
    };
    // The page is not reloaded between rows, so its log grows. An entry holds the text and then
    // the file name, and a bar joins entries: the text drop leaves the file part empty, the file
    // drop the text part.
    const Row rows[] = {
        {DROPEFFECT_NONE, false, DROPEFFECT_NONE, ""},                           // refused: no drop anywhere
        {DROPEFFECT_COPY, false, DROPEFFECT_COPY, "drop:dragged text:"},         // taken: both see the drop
        {DROPEFFECT_COPY, true, DROPEFFECT_COPY, "drop:dragged text:|drop::webview_drop.html"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.accept);
        CAPTURE(row.file);
        view.accept = row.accept;
        // CF_TEXT data ends with a zero, and sizeof counts it: 12 characters plus the terminator
        // make 13 bytes.
        const char text[] = "dragged text";
        COleDataSource source;
        if (row.file)
            source.CacheGlobalData(CF_HDROP, DropFilesBlock({page}));
        else
            source.CacheGlobalData(CF_TEXT, COleDataSource::GlobalFromBytes(text, sizeof(text)));
        // Returns when the drag is over, with the effect the view settled on, so both ends can be
        // compared here.
        CHECK(source.DoDragDrop(DROPEFFECT_COPY) == row.effect);
        CString seen;
        CHECK(widgettest::PumpUntil([&] { return view.CallJScript(L"drops", {}, &seen) && Narrow(seen) == row.drops; },
                                    20000));
        // Looks the same as the wait, but on a timeout this check prints what the page really saw.
        CHECK(Narrow(seen) == row.drops);
        // True even in the refused row: the page hears of the drag whatever the view's handler
        // decides.
        CHECK(view.CallJScript(L"wasEntered", {}, &seen));
        CHECK(Narrow(seen) == "true");
    }
    // Three drags but two drops: the refused one must not reach OnDrop.
    REQUIRE(view.dropped.size() == 2);
    CHECK(Narrow(view.dropped[0]) == "dragged text");
    view.DestroyWindow();
    HideSharedHost();
}

TEST_CASE("a file dropped on a page that takes no drops leaves the page in place") {
    // The browser opened the dropped file in place of the page.
    REQUIRE_MESSAGE(!webview::FindBrowserBinary().empty(), "chromium-headless-shell is not installed");
    ::OleInitialize(nullptr);
    TestHost& host = SharedHost();
    host.ShowWindow(SW_SHOW);
    RecordingView view;
    REQUIRE(view.Create(&host, CRect(10, 10, 410, 310), 5009));
    Load(view, "webview_passive.html");
    // Had the browser opened the dropped file, another load would finish and raise this count.
    int loads = view.completed;
    CRect rect;
    view.GetWindowRect(&rect);
    ::SetCursorPos(rect.CenterPoint().x, rect.CenterPoint().y);
    std::string unixFile = std::string(std::getenv("LUMARIS_SOURCE")) + "/tests/data/widgets/webview_drop.html";
    for (char& c : unixFile) c = c == '/' ? '\\' : c;
    // The view accepts, so the drop goes through although the page has no use for it.
    view.accept = DROPEFFECT_COPY;
    COleDataSource source;
    source.CacheGlobalData(CF_HDROP, DropFilesBlock({L"Z:" + CString(unixFile.c_str())}));
    CHECK(source.DoDragDrop(DROPEFFECT_COPY) == DROPEFFECT_COPY);
    // The page itself saw the drop: it is still there, and it never began to leave.
    CString seen;
    CHECK(widgettest::PumpUntil(
        [&] { return view.CallJScript(L"drops", {}, &seen) && Narrow(seen) == "webview_drop.html"; }, 20000));
    // Catches a navigation that has begun but not finished, which the load counter alone would
    // miss.
    CHECK(view.CallJScript(L"isLeaving", {}, &seen));
    CHECK(Narrow(seen) == "false");
    CHECK(view.completed == loads);
    view.DestroyWindow();
    HideSharedHost();
}
