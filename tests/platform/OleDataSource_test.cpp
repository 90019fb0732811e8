/*
 * Runs an OLE drag from a data source to a registered drop target, once accepted and once refused,
 * and checks the returned effect and the bytes the target recorded.
 */
#include "platform/mfc/OleDataSource.h"
#include "tests/support/Doctest.h"
#include "tests/support/DropTarget.h"

#include <string>

TEST_CASE("a drag source hands its CF_TEXT block to the drop target under the cursor") {
    REQUIRE(SUCCEEDED(::OleInitialize(nullptr)));
    // Not a static control: those are transparent to WindowFromPoint, so OLE never finds them.
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.lpszClassName = L"DropHere";
    ::RegisterClassW(&wc);
    // The window covers x from 300 to 419 and y from 300 to 379, so the cursor at 350, 340 lies
    // within it; topmost keeps ordinary windows from covering it.
    HWND target = ::CreateWindowExW(WS_EX_TOPMOST, L"DropHere", L"", WS_POPUP | WS_VISIBLE, 300, 300, 120,
                                    80, nullptr, nullptr, nullptr, nullptr);
    REQUIRE(target);
    testsupport::DropTarget drop;
    REQUIRE(SUCCEEDED(::RegisterDragDrop(target, &drop)));
    ::SetCursorPos(350, 340);

    struct Row { DWORD accept; DWORD effect; };
    for (Row r : {Row{DROPEFFECT_COPY, DROPEFFECT_COPY}, Row{DROPEFFECT_NONE, DROPEFFECT_NONE}}) {
        CAPTURE(r.accept);
        drop.accept = r.accept;
        const char text[] = "\x02\0\0\0LIST:cam";
        COleDataSource source;
        // sizeof counts the zeros inside the text and the one at its end, 13 bytes in all; a
        // string length would stop after the first byte.
        source.CacheGlobalData(CF_TEXT, COleDataSource::GlobalFromBytes(text, sizeof(text)));
        CHECK(source.DoDragDrop(DROPEFFECT_COPY) == r.effect);
    }
    CHECK(drop.drops == 1);                 // a target that refuses gets no drop
    REQUIRE(drop.bytes.size() == sizeof("\x02\0\0\0LIST:cam"));
    CHECK(drop.bytes[0] == 2);
    CHECK(drop.bytes.substr(4, 8) == "LIST:cam");

    ::RevokeDragDrop(target);
    ::DestroyWindow(target);
    ::OleUninitialize();
}
