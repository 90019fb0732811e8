#include "widgets/CVrnHtmlView.h"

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
    int completed = 0;

protected:
    void OnDocumentComplete(const CString&) override { ++completed; }
    int OnShowMessage(const CString& text, const CString& caption, UINT) override {
        boxes.push_back({text, caption});
        return IDOK;
    }
};

CString PageUrl() {
    const char* source = std::getenv("LUMARIS_SOURCE");
    std::string url = std::string("file://") + (source ? source : ".") + "/tests/data/widgets/webview_page.html";
    return CString(url.c_str());
}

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
    view.AddExternal(L"CmdFromJs", [&](const std::vector<CString>& args) { fromPage.push_back(args); });
    REQUIRE(view.Navigate(PageUrl()));
    REQUIRE(widgettest::PumpUntil([&] { return view.IsDocumentComplete(); }, 20000));
    CHECK(view.completed == 1);
    CHECK(fromPage.empty());  // the page's frame called during the load and was ignored
    int pid = view.BrowserPid();
    REQUIRE(pid > 0);

    struct Row {
        const wchar_t* function;
        std::vector<CString> args;
        bool ok;
        const char* result;
    };
    const Row rows[] = {
        {L"joinArgs", {L"a", L"b"}, true, "a|b"},                     // argument order kept
        {L"joinArgs", {L"it's \"quoted\"\\", L"</script>"}, true,     // values, never script text
         "it's \"quoted\"\\|</script>"},
        {L"argCount", {L"1", L"2", L"3"}, true, "3"},
        {L"say", {L"hello from the host"}, true, "shown"},
        {L"noSuchFunction", {}, false, ""},
        {L"fails", {}, false, ""},
    };
    for (const Row& row : rows) {
        CAPTURE(Narrow(row.function));
        size_t boxesBefore = view.boxes.size();
        CString result;
        CHECK(view.CallJScript(row.function, row.args, &result) == row.ok);
        if (row.ok) CHECK(Narrow(result) == row.result);
        CHECK(view.boxes.size() == boxesBefore + (row.ok ? 0 : 1));  // a failed call tells the operator
    }

    CString result;
    REQUIRE(view.CallJScript1(L"tellHost", L"{\"cmd\":1}", &result));
    REQUIRE(widgettest::PumpUntil([&] { return !fromPage.empty(); }, 20000));
    REQUIRE(fromPage.size() == 1);
    REQUIRE(fromPage[0].size() == 2);
    CHECK(Narrow(fromPage[0][0]) == "{\"cmd\":1}");
    CHECK(Narrow(fromPage[0][1]) == "7");

    // An open alert blocks the page until it is answered; it shows with the view's caption.
    view.boxes.clear();
    CHECK(view.CallJScript1(L"warn", L"careful", &result));
    CHECK(Narrow(result) == "after alert");
    REQUIRE(view.boxes.size() == 1);
    CHECK(Narrow(view.boxes[0].text) == "careful");
    CHECK(Narrow(view.boxes[0].caption) == "Test Map");
    CHECK(view.CallJScript2(L"joinArgs", L"still", L"works", &result));
    CHECK(Narrow(result) == "still|works");

    // The page's frames reach the window: its orange band is on screen.
    REQUIRE(widgettest::PumpUntil([&] { return view.FramesPainted() > 0; }, 20000));
    REQUIRE(widgettest::PumpUntil([&] { return widgettest::ClientPixel(view.m_hWnd, 100, 40) == RGB(0xe8, 0xa3, 0x17); },
                                  20000));
    widgettest::Screenshot("webview_page");

    view.DestroyWindow();
    CHECK_FALSE(webview::ProcessExists(pid));
    HideSharedHost();
}
