// The hand-over from video browsing on real windows against the stand-in: the session's
// active-device event selects the device in the playback tree, and its quick search plays the
// first recording of the last day.
#include "modules/playback/PlaybackPanel.h"
#include "modules/playback/PlaybackPanes.h"

#include <json/json.h>

#include <memory>
#include <string>

#include "api/ApiGlobals.h"
#include "resources/widgets_res.h"
#include "shell/CLumarisApp.h"
#include "shell/SessionCaches.h"
#include "tests/api/ApiFixture.h"
#include "tests/modules/playback/LXHF/RecordingServer.h"
#include "tests/modules/playback/PlaybackStage.h"
#include "tests/support/Doctest.h"
#include "tests/support/StandIn.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/WidgetTestEnv.h"

using namespace widgettest;

namespace {

BOOL CALLBACK FindTreePage(HWND w, LPARAM lp) {
    auto* page = dynamic_cast<PlaybackTreePage*>(CWnd::FromHandlePermanent(w));
    if (!page) return TRUE;
    *reinterpret_cast<PlaybackTreePage**>(lp) = page;
    return FALSE;
}

}  // namespace

TEST_CASE("a device handed over from video browsing is selected and its recordings play") {
    playbacktest::RecordingServer recordings("smptebars");

    auto app = std::make_unique<CLumarisApp>();
    REQUIRE(app->GetSession().StartWorker());
    app->State().userName = L"operator";
    REQUIRE(app->Caches().RefreshDeviceTree(nullptr) == 1);
    REQUIRE(apitest::WaitUntil([&] { return !app->Caches().m_deviceTree->IsLoading(); }));
    DeviceInfo device;
    REQUIRE(app->Caches().FindDevice("34020000001320000001", device));
    int inUse = PanelMessagePool::InUse();
    {
        playbacktest::Stage<CLXHFPanel> stage;
        PlaybackTreePage* page = nullptr;
        ::EnumChildWindows(stage.panel->m_hWnd, FindTreePage, reinterpret_cast<LPARAM>(&page));
        REQUIRE(page);
        CString told;
        ModalDriver messages([&](HWND dlg) {
            if (dlg && ::GetDlgItem(dlg, IDC_MSG_TEXT)) {
                told = WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT));
                ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
            }
            return true;
        });
        REQUIRE(app->Caches().PostDeviceNodeEvent(device, 1));
        REQUIRE(PumpUntil([&] { return stage.panel->WindowPlays(0); }, playbacktest::kPlayMs));
        CHECK(told.IsEmpty());
        const DeviceInfo* selected = page->SelectedDevice();
        REQUIRE(selected);
        CHECK(selected->value == "34020000001320000001");
        CHECK(recordings.server.CountRequests("/device/fileQtyQuery") == 1);
        Screenshot("lxhf_hand_over_playing");
        // A device the tree does not hold selects nothing and searches nothing.
        CHECK(page->SelectDeviceAndSearch("34020000001320009999") == -1);
        CHECK(recordings.server.CountRequests("/device/fileQtyQuery") == 1);
        stage.panel->Command(kCmdStopAll, 0, 0);
    }
    CHECK(PanelMessagePool::InUse() == inUse);
    app.reset();
}
