// The record list as a listener of the session's recording holder, on real windows against the
// stand-in: a list opened after a span search shows it, later searches reach it, a search it
// showed before answers again from the cache of recent results, and a closed list is told
// nothing more.
#include <string>

#include <json/json.h>

#include "api/Receiver.h"
#include "modules/playback/PlaybackRecordList.h"
#include "modules/playback/PlaybackTreePage.h"
#include "resources/widgets_res.h"
#include "shell/CLumarisApp.h"
#include "shell/SessionCaches.h"
#include "tests/modules/playback/PlaybackStage.h"
#include "tests/modules/playback/StandInSession.h"
#include "tests/support/Doctest.h"
#include "tests/support/StandIn.h"
#include "tests/widgets/WidgetTestEnv.h"

using namespace widgettest;

namespace {

constexpr const char* kCamera = "34020000001320000001";

// The stand-in's recordings of the camera: two on 12-09, three from 12-10 to 12-11, none in November.
struct Span {
    const char* start;
    const char* end;
};
constexpr Span kNinth{"2026-12-09 00:00:00", "2026-12-10 00:00:00"};
constexpr Span kTenthOn{"2026-12-10 00:00:00", "2026-12-12 00:00:00"};
constexpr Span kNovember{"2026-11-01 00:00:00", "2026-11-02 00:00:00"};

int Search(PlaybackPanel& panel, const Span& span) {
    PlaybackTreePage* page = playbacktest::TreePageOf(panel);
    REQUIRE(page);
    return page->SpanSearch(kCamera, span.start, span.end);
}

// Runs a span search that must answer with a box; returns the box's caption and text.
std::pair<CString, CString> SearchTold(PlaybackPanel& panel, const Span& span) {
    CString caption, text;
    ModalDriver answer([&](HWND dlg) {
        if (!dlg || !::GetDlgItem(dlg, IDC_MSG_TEXT)) return true;
        caption = WindowText(dlg);
        text = WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT));
        ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
        return false;
    });
    REQUIRE(Search(panel, span) == 0);
    REQUIRE(PumpUntil([&] { return !text.IsEmpty(); }));
    return {caption, text};
}

}  // namespace

TEST_CASE("a record list opened after a span search shows it, and every later search reaches it") {
    testsupport::StandIn server;
    playbacktest::LogInThrough(server);
    auto app = playbacktest::StartAppWithTree();
    {
        playbacktest::Stage<CLXHFPanel> first;
        REQUIRE(Search(*first.panel, kNinth) == 0);
        PlaybackRecordList* list = first.panel->RecordList();
        REQUIRE(list);
        REQUIRE(PumpUntil([&] { return list->RowCount() == 2; }));
    }
    int asked = server.CountRequests(playbacktest::kRecordQuery);
    CHECK(asked == 1);

    playbacktest::Stage<CLXHFPanel> stage;
    PlaybackPanel& panel = *stage.panel;
    PlaybackRecordList* list = panel.RecordList();
    REQUIRE(list);
    // The list opened with the module shows the search made before it, without asking again.
    CHECK(list->RowCount() == 2);
    CHECK(list->ShownQuery().startTime == kNinth.start);
    CHECK(list->ShownQuery().mode == 0);
    CHECK(server.CountRequests(playbacktest::kRecordQuery) == asked);
    // Each row is told by its recording's file name, as its address names it (the rows read
    // "<device> 片段-n").
    CHECK(list->RowText(0, 0) == L"东街口大门_20261209080000.mp4");
    CHECK(list->RowText(1, 0) == L"东街口大门_20261209083000.mp4");

    // A later search reaches it through the session.
    REQUIRE(Search(panel, kTenthOn) == 0);
    REQUIRE(PumpUntil([&] { return list->RowCount() == 3; }));
    CHECK(list->ShownQuery().startTime == kTenthOn.start);
    CHECK(server.CountRequests(playbacktest::kRecordQuery) == asked + 1);
    Screenshot("lxhf_record_list_session_search");

    // Its pages two rows at a time, the second delivered twice by the platform: its rows are
    // there once (they were added again).
    RecordQuery paged = list->ShownQuery();
    paged.pageSize = 2;
    for (int page : {1, 2, 2}) {
        CAPTURE(page);
        paged.pageNum = page;
        // A waiter is told after the listeners, the list among them.
        SyncReceiver waiter;
        REQUIRE(app->Caches().QueryCloudRecords(paged, &waiter) == 1);
        waiter.Wait(-1);
        CHECK(waiter.IsSuccess());
        Receiver none;                             // the records are the holder's: not freed here
        waiter.MoveFrom(&none);
    }
    CHECK(list->RowCount() == 3);
    CHECK(list->RowText(2, 0) == L"东街口大门_20261211200000.mp4");
    asked += 3;

    // The first search, over and whole, went to the cache of recent results: run again, it
    // answers at once, unpaged, and the platform is not asked.
    REQUIRE(Search(panel, kNinth) == 0);
    CHECK(list->RowCount() == 2);
    CHECK(list->ShownQuery().mode == 1);
    CHECK(list->RowText(1, 0) == L"东街口大门_20261209083000.mp4");
    CHECK(server.CountRequests(playbacktest::kRecordQuery) == asked + 1);
    CHECK_FALSE(playbacktest::TreePageOf(panel)->Searching());

    // A search the platform refuses is told with its reason; the rows shown stay, and the
    // next search may run.
    Json::Value refuse;
    refuse["kind"] = "code0";
    refuse["path"] = playbacktest::kRecordQuery;
    refuse["message"] = "存储服务异常";
    REQUIRE(server.Fault(refuse));
    auto refused = SearchTold(panel, kNovember);
    CHECK(refused.first == L"提示");
    CHECK(refused.second == L"获取录像失败：存储服务异常");
    CHECK(list->RowCount() == 2);
    CHECK(list->ShownQuery().startTime == kNinth.start);
    CHECK_FALSE(playbacktest::TreePageOf(panel)->Searching());
    const int refusedAsked = server.CountRequests(playbacktest::kRecordQuery);

    // No records: the paged result says so without a caption, and the rows go.
    auto told = SearchTold(panel, kNovember);
    CHECK(told.second == L"没有对应的录像数据");
    CHECK(told.first == L"");
    CHECK(list->RowCount() == 0);
    CHECK(server.CountRequests(playbacktest::kRecordQuery) == refusedAsked + 1);
}

TEST_CASE("a closed record list is no longer told of the session's recording results") {
    testsupport::StandIn server;
    playbacktest::LogInThrough(server);
    auto app = playbacktest::StartAppWithTree();
    std::shared_ptr<AppReceiver_Record> holder = app->Caches().m_cloudRecords;
    REQUIRE(holder);
    {
        playbacktest::Stage<CLXHFPanel> stage;
        REQUIRE(stage.panel->RecordList());
        REQUIRE(Search(*stage.panel, kNinth) == 0);
        REQUIRE(PumpUntil([&] { return stage.panel->RecordList()->RowCount() == 2; }));
    }
    // Only the probe listens now: the closed list left the holder's listeners.
    SyncReceiver probe;
    CHECK(holder->AddListener(&probe) == 1);
    RecordQuery query;
    REQUIRE(app->Caches().FindDevice(kCamera, query.device));
    query.startTime = kTenthOn.start;
    query.endTime = kTenthOn.end;
    query.key = "after the list closed";
    REQUIRE(app->Caches().QueryCloudRecords(query, nullptr) == 1);
    probe.Wait(-1);
    CHECK(probe.IsSuccess());
    CHECK(probe.ItemCount() == 3);
    holder->Detach(&probe);                     // its records are the holder's: nothing to free
    app.reset();
}

TEST_CASE("a search whose span has not ended is asked of the platform again, never answered from the cache") {
    testsupport::StandIn server;
    playbacktest::LogInThrough(server);
    auto app = playbacktest::StartAppWithTree();
    playbacktest::Stage<CLXHFPanel> stage;
    PlaybackPanel& panel = *stage.panel;
    PlaybackRecordList* list = panel.RecordList();
    REQUIRE(list);
    // Up to a time still to come: recordings made meanwhile belong to it, and a cached answer
    // would hide them.
    const Span running{"2026-12-10 00:00:00", "2099-01-01 00:00:00"};
    REQUIRE(Search(panel, running) == 0);
    REQUIRE(PumpUntil([&] { return list->RowCount() == 3; }));
    REQUIRE(Search(panel, kNinth) == 0);
    REQUIRE(PumpUntil([&] { return list->RowCount() == 2; }));
    const int asked = server.CountRequests(playbacktest::kRecordQuery);
    REQUIRE(Search(panel, running) == 0);
    REQUIRE(PumpUntil([&] { return list->RowCount() == 3; }));
    CHECK(list->ShownQuery().mode == 0);
    CHECK(server.CountRequests(playbacktest::kRecordQuery) == asked + 1);
}

TEST_CASE("a search of which only the first page was fetched is asked of the platform again") {
    testsupport::StandIn server;
    playbacktest::LogInThrough(server);
    auto app = playbacktest::StartAppWithTree();
    playbacktest::Stage<CLXHFPanel> stage;
    PlaybackPanel& panel = *stage.panel;
    PlaybackRecordList* list = panel.RecordList();
    REQUIRE(list);
    // The first of three pages: the other two were never fetched.
    Json::Value partly;
    partly["kind"] = "reply";
    partly["path"] = playbacktest::kRecordQuery;
    Json::Value& reply = partly["reply"];
    reply["code"] = 1;
    for (const char* start : {"2026-12-09 08:00:00", "2026-12-09 09:00:00"}) {
        Json::Value record;
        record["httpUri"] = server.BaseUrl() + "/files/1000/part.mp4";
        record["playStartTime"] = start;
        record["playEndTime"] = std::string(start).replace(14, 2, "30");
        reply["listInfo"].append(record);
    }
    reply["result"]["pageNum"] = 1;
    reply["result"]["pageSize"] = 50;
    reply["result"]["pages"] = 3;
    reply["result"]["total"] = 150;
    REQUIRE(server.Fault(partly));
    REQUIRE(Search(panel, kNinth) == 0);
    REQUIRE(PumpUntil([&] { return list->RowCount() == 2 && list->ShownQuery().startTime == kNinth.start; }));
    REQUIRE(Search(panel, kTenthOn) == 0);
    REQUIRE(PumpUntil([&] { return list->RowCount() == 3; }));
    const int asked = server.CountRequests(playbacktest::kRecordQuery);
    // Cached, the part would have answered in place of the whole search and hidden the rest.
    REQUIRE(Search(panel, kNinth) == 0);
    REQUIRE(PumpUntil([&] { return list->ShownQuery().startTime == kNinth.start; }));
    CHECK(server.CountRequests(playbacktest::kRecordQuery) == asked + 1);
    CHECK(list->ShownQuery().mode == 0);
}
