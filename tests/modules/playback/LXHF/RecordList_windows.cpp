// The record list on real windows against the stand-in: a row plays alone in the first idle
// window with its own ruler context (the record's real start and end), a playing window goes
// on playing, and a pick inside the segment seeks the focused window.
#include "modules/playback/PlaybackRecordList.h"

#include <string>

#include "common/TimeHelpers.h"
#include "modules/playback/LxhfSetDlg.h"
#include "modules/playback/PlaybackPanel.h"
#include "modules/playback/PlaybackTreePage.h"
#include "resources/playback_res.h"
#include "shell/CLumarisApp.h"
#include "tests/modules/playback/LXHF/RecordingServer.h"
#include "tests/modules/playback/PlaybackStage.h"
#include "tests/modules/playback/StandInSession.h"
#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "video/CAVPlayer.h"

using namespace widgettest;

namespace {

// Answers the span dialog with "2小时" (the three recordings of the last hour).
bool AnswerTwoHours(HWND dlg) {
    if (!dlg || !::GetDlgItem(dlg, IDC_LXHF_SET_SPAN)) return true;
    HWND combo = ::GetDlgItem(dlg, IDC_LXHF_SET_SPAN);
    ::SendMessageW(combo, CB_SETCURSEL, 2, 0);
    ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_LXHF_SET_SPAN, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
    return false;
}

bool EndsWith(const std::string& text, const char* tail) {
    std::string t(tail);
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

TEST_CASE("a record list row plays alone in the first idle window and the playing one goes on") {
    playbacktest::RecordingServer recordings("testsrc");
    auto app = playbacktest::StartAppWithTree();
    CLXHFSetDlg::DropKeptSpan();
    int inUse = PanelMessagePool::InUse();
    {
        playbacktest::Stage<CLXHFPanel> stage;
        PlaybackPanel& panel = *stage.panel;
        PlaybackTreePage* page = playbacktest::TreePageOf(panel);
        REQUIRE(page);
        REQUIRE(page->SelectDevice("34020000001320000001"));
        {
            ModalDriver span(AnswerTwoHours);
            REQUIRE(page->QuickSearch("34020000001320000001") == 0);
        }
        REQUIRE(PumpUntil([&] { return panel.WindowPlays(0); }, playbacktest::kPlayMs));
        PlaybackRecordList* list = panel.RecordList();
        REQUIRE(list);
        REQUIRE(PumpUntil([&] { return list->RowCount() == 3; }));

        // Reopening the search's binding used to stop window 1 and play nothing.
        REQUIRE(list->PlayRow(2) == 0);
        REQUIRE(PumpUntil([&] { return panel.WindowPlays(1); }, playbacktest::kPlayMs));
        CHECK(panel.WindowPlays(0));
        CHECK(panel.FocusedWindow() == 1);
        CHECK(list->RowCount() == 3);

        // The ruler shows the row's record from its real start to its real end, one segment.
        RecordBinding* binding = panel.WindowBinding(1);
        REQUIRE(binding);
        REQUIRE(binding->context);
        CHECK(EndsWith(binding->current.httpUri, "record3.mp4"));
        const int64_t start = ParseDateTime(binding->current.playStartTime.c_str());
        const int64_t end = ParseDateTime(binding->current.playEndTime.c_str());
        REQUIRE(end - start == 6);
        CHECK(binding->context->m_rangeStart == start);
        CHECK(binding->context->m_rangeEnd == end);
        REQUIRE(binding->context->m_records.size() == 1);
        CHECK(binding->context->m_records[0].first == 0);
        CHECK(binding->context->m_records[0].second == 6);
        REQUIRE(binding->context->m_ruler);
        // The play cursor follows the player inside the record.
        REQUIRE(PumpUntil([&] { return binding->context->m_ruler->View().cursor > start; }, playbacktest::kPlayMs));
        CHECK(binding->context->m_ruler->View().cursor <= end + 1);

        // A pick inside the segment seeks the focused window: paused, its time jumps.
        panel.Command(kCmdPause, 0, 0);
        REQUIRE(PumpUntil([&] { return stage.State(1) == E_AV_State_Pausing; }, playbacktest::kPlayMs));
        CAVPlayer* player = panel.PlayerOf(1);
        REQUIRE(player);
        REQUIRE(player->GetTime() < 4000);
        binding->context->SelectTime(start + 5);
        REQUIRE(PumpUntil([&] { return player->GetTime() >= 4500; }, playbacktest::kPlayMs));
        CHECK(panel.WindowPlays(0));
        Screenshot("lxhf_record_list_two_windows");
        panel.Command(kCmdStopAll, 0, 0);
    }
    CHECK(PanelMessagePool::InUse() == inUse);
    app.reset();
}
