#include "widgets/plixSkinFrame.h"

#include "tests/support/Doctest.h"
#include "tests/widgets/WindowTestKit.h"

namespace {

// A frame that writes down the system commands its caption buttons send.
class CountingFrame : public plixSkinFrame {
public:
    std::vector<UINT> commands;

protected:
    afx_msg void OnSysCommand(UINT id, LPARAM lParam) {
        commands.push_back(id & 0xFFF0);
        plixSkinFrame::OnSysCommand(id, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingFrame, plixSkinFrame)
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CPoint OnButton(CountingFrame* f, int index) {
    CRect window;
    f->GetWindowRect(&window);
    const CaptionButton& b = f->Button(index);
    return CPoint(window.left + b.x + b.width / 2, window.top + 16);
}

CPoint OnCaption(CountingFrame* f) {
    CRect window;
    f->GetWindowRect(&window);
    return CPoint(window.left + 200, window.top + 12);
}

LPARAM At(CPoint pt) {
    return MAKELPARAM(pt.x, pt.y);
}

CString TipShown(CountingFrame* f) {
    WCHAR text[32] = {};
    f->Tip().GetWindowText(text, 32);
    return text;
}

}  // namespace

// One frame for all checks: a top-level window costs Wine seconds to make and to destroy.
TEST_CASE("the skinned frame: caption buttons, tips, double-clicks and its minimum height") {
    widgettest::EnsureSkin();
    WCHAR oldDir[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, oldDir);
    ::SetCurrentDirectoryW(BuildFolder());  // the restore icons come from ".\skin\"
    auto* frame = new CountingFrame;  // deletes itself with its window
    // No system caption or sizing frame: without a window manager Wine would undo the maximising
    // of such a window; the skinned frame draws and hit-tests its caption itself anyway.
    const DWORD style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN | WS_VISIBLE;
    REQUIRE(frame->Create(nullptr, L"lumaris", style, CRect(60, 60, 900, 560)));
    widgettest::Pump();

    {
        MINMAXINFO info{};
        frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        CHECK(info.ptMinTrackSize.y == 36);

        CRect window, client;
        frame->GetWindowRect(&window);
        frame->GetClientRect(&client);
        CHECK(client.Height() == window.Height() - 36);
        CHECK(client.Width() == window.Width() - 12);
    }

    // Restored: the maximise icon and its tip.
    CHECK_FALSE(frame->IsZoomed());
    frame->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, At(OnButton(frame, 1)));
    CHECK(TipShown(frame) == L"最大化");
    CHECK(frame->Tip().IsWindowVisible());
    SaveWindowImage(frame->m_hWnd, "skin_frame_restored");

    // A double-click on a button does nothing; on the caption it maximises.
    frame->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, At(OnButton(frame, 0)));
    CHECK_FALSE(frame->IsZoomed());
    frame->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, At(OnCaption(frame)));
    CHECK(frame->IsZoomed());
    widgettest::Pump();
    {
        CRect window;
        frame->GetWindowRect(&window);
        CHECK(window.Width() == ::GetSystemMetrics(SM_CXSCREEN));
    }

    // Maximised: the restore icon and the tip "还   原".
    frame->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, At(OnButton(frame, 1)));
    CHECK(TipShown(frame) == L"还   原");
    CHECK(frame->MaxRestoreIcon(false) != frame->Button(1).normalIcon);
    SaveWindowImage(frame->m_hWnd, "skin_frame_maximised");

    // Pressed on close, released on maximise: no command at all.
    frame->commands.clear();
    frame->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, At(OnButton(frame, 0)));
    frame->SendMessage(WM_NCLBUTTONUP, HTCAPTION, At(OnButton(frame, 1)));
    frame->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, At(OnButton(frame, 0)));
    frame->SendMessage(WM_NCLBUTTONUP, HTCAPTION, At(OnCaption(frame)));
    CHECK(frame->commands.empty());
    CHECK(frame->IsZoomed());

    // Pressed and released on restore: one SC_RESTORE.
    frame->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, At(OnButton(frame, 1)));
    frame->SendMessage(WM_NCLBUTTONUP, HTCAPTION, At(OnButton(frame, 1)));
    REQUIRE(frame->commands.size() == 1);
    CHECK(frame->commands[0] == SC_RESTORE);
    CHECK_FALSE(frame->IsZoomed());

    frame->SendMessage(WM_NCMOUSELEAVE);
    CHECK_FALSE(frame->Tip().IsWindowVisible());
    frame->DestroyWindow();
    widgettest::Pump();
    ::SetCurrentDirectoryW(oldDir);
}
