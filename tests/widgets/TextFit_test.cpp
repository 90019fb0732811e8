/*
 * Checks how a text is shortened to fit a box, using a memory device context and a stock font. The
 * fitted text is measured again here with DrawText, independently of the function under test.
 * Height limits come from the font's line height, so the cases do not assume a font size.
 */
#include "widgets/TextFit.h"

#include "platform/Handles.h"
#include "tests/support/Doctest.h"

namespace {

int WrappedHeight(HDC dc, const CString& text, int width) {
    // DT_CALCRECT draws nothing and moves the bottom edge to the height needed. DT_NOPREFIX makes
    // an ampersand count as an ordinary character.
    RECT box = {0, 0, width, 0};
    ::DrawTextW(dc, text, text.GetLength(), &box, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    return box.bottom;
}

}  // namespace

TEST_CASE("a text longer than its box is cut where it fits and ends with an ellipsis") {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    REQUIRE(dc);
    platform::SelectGuard font(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    REQUIRE(::GetTextMetricsW(dc, &metrics));
    const int lines4 = metrics.tmHeight * 4;
    CString description;
    for (int i = 0; i < 10; ++i) description += L"东街口大门区域检测到有人员翻越围墙，请立即处理。";
    struct Row {
        CString text;
        int width, height;
        bool cut;
    } rows[] = {
        {description, 160, lines4, true},
        {L"东街口大门 入侵检测", 160, lines4, false},
        {L"a few words that wrap onto more than one line of the box", 80, lines4, true},
        {description, 0, lines4, false},   // no box yet: left as it is
    };
    for (const Row& row : rows) {
        CAPTURE(row.width);
        CString fitted = FitTextToBox(dc, row.text, row.width, row.height);
        if (!row.cut) {
            // A text that fits, or a box with no width, must come back unchanged and without an
            // ellipsis.
            CHECK(fitted == row.text);
            continue;
        }
        REQUIRE(fitted.GetLength() > 1);
        CHECK(fitted.Right(1) == L"…");
        // What precedes the ellipsis must be an unaltered beginning of the text.
        CHECK(row.text.Find(fitted.Left(fitted.GetLength() - 1)) == 0);
        CHECK(WrappedHeight(dc, fitted, row.width) <= row.height);
        // Nearly all of the box is used: a few characters more would not fit.
        CString longer = row.text.Left(fitted.GetLength() + 3) + L"…";
        // The fitted length n includes the ellipsis, so n + 3 characters are four more than the n
        // - 1 that were kept.
        CHECK(WrappedHeight(dc, longer, row.width) > row.height);
    }
    ::DeleteDC(dc);
}
