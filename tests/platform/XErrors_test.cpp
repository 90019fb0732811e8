// An X protocol error Wine does not expect: Xlib's own handler printed it and called exit(),
// which ended a test program in the middle of a video case. The suite preloads a handler that
// goes on (tools/xerrors); this is the error it is there for.
#include "platform/DynamicSymbol.h"
#include "tests/support/Doctest.h"

#include <windows.h>
#include <dlfcn.h>

#include <cstdlib>

TEST_CASE("an X error nobody expected does not end the program") {
    auto kept = platform::Symbol<int (*)()>(RTLD_DEFAULT, "lumaris_x_errors_kept");
    REQUIRE_MESSAGE(static_cast<bool>(kept), "the X error handler is not preloaded (LD_PRELOAD, tools/xerrors)");
    // A window first: Wine's X11 driver loads with it and keeps the preloaded handler.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"x errors", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr,
                                    nullptr, nullptr, nullptr);
    REQUIRE(window);
    // A connection of our own, and a request on a window that does not exist.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW);
    REQUIRE(xlib);
    auto open = platform::Symbol<void* (*)(const char*)>(xlib, "XOpenDisplay");
    auto destroy = platform::Symbol<int (*)(void*, unsigned long)>(xlib, "XDestroyWindow");
    auto sync = platform::Symbol<int (*)(void*, int)>(xlib, "XSync");
    auto close = platform::Symbol<int (*)(void*)>(xlib, "XCloseDisplay");
    REQUIRE((open && destroy && sync && close));
    void* display = open(getenv("DISPLAY"));
    REQUIRE(display);
    const int before = kept();
    destroy(display, 0x3fffff0ul);
    sync(display, 0);   // the error arrives here: with Xlib's handler the program ended
    CHECK(kept() == before + 1);
    close(display);
    ::DestroyWindow(window);
}
