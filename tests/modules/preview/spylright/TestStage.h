#pragma once
// A visible top-level window the panes and pages of these tests live in.
#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"

struct TestStage {
    CWnd window;
    TestStage(int width, int height) {
        widgettest::EnsureSkin();
        REQUIRE(window.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(30, 34, 41))), L"stage",
                                WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, width, height), nullptr, 0));
    }
    ~TestStage() { window.DestroyWindow(); }
};
