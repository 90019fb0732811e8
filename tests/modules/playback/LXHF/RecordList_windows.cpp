// The record list on real windows against the stand-in: a row plays alone in the first idle
// window with its own ruler context (the record's real start and end), a playing window goes
// on playing, and a pick inside the segment seeks the focused window. The panel's and the list's
// download commands, and a pick in another piece of a search. A recording named with a character
// that code page 936 lacks is played and downloaded under the address the platform gave.
#include "modules/playback/PlaybackRecordList.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/TextConvert.h"
#include "common/TimeHelpers.h"
#include "modules/playback/LxhfSetDlg.h"
#include "modules/playback/PlaybackPanel.h"
#include "modules/playback/PlaybackRulerPane.h"
#include "modules/playback/PlaybackTreePage.h"
#include "resources/playback_res.h"
#include "resources/widgets_res.h"
#include "shell/CLumarisApp.h"
#include "tests/modules/playback/LXHF/RecordingServer.h"
#include "tests/modules/playback/PlaybackStage.h"
#include "tests/modules/playback/StandInSession.h"
#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "video/CAVPlayer.h"
#include "video/plixGridWnd.h"
#include "video/plixVideoView.h"
#include "widgets/CommonDialogs.h"
#include "widgets/TimeScale.h"
#include "widgets/plixTimeRuler.h"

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

// The stand-in camera quick-searched over the last two hours from the panel's tree page, until
// window 1 plays the search's first record.
void SearchCamera(PlaybackPanel& panel) {
    PlaybackTreePage* page = playbacktest::TreePageOf(panel);
    REQUIRE(page);
    REQUIRE(page->SelectDevice("34020000001320000001"));
    {
        ModalDriver span(AnswerTwoHours);
        REQUIRE(page->QuickSearch("34020000001320000001") == 0);
    }
    REQUIRE(PumpUntil([&] { return panel.WindowPlays(0); }, playbacktest::kPlayMs));
}

}  // namespace

TEST_CASE("a record list row plays alone in the first idle window and the playing one goes on") {
    playbacktest::RecordingServer recordings("testsrc");
    playbacktest::DownloadsInto(recordings);
    auto app = playbacktest::StartAppWithTree();
    CLXHFSetDlg::DropKeptSpan();
    int inUse = PanelMessagePool::InUse();
    {
        playbacktest::Stage<CLXHFPanel> stage;
        PlaybackPanel& panel = *stage.panel;
        SearchCamera(panel);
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
        // The ruler takes the focused window's context when the panel handles its play report,
        // which may come after the player already says it plays.
        REQUIRE(PumpUntil([&] { return binding->context->m_ruler != nullptr; }, playbacktest::kPlayMs));
        // The play cursor follows the player inside the record.
        REQUIRE(PumpUntil([&] { return binding->context->m_ruler->View().cursor > start; }, playbacktest::kPlayMs));
        CHECK(binding->context->m_ruler->View().cursor <= end + 1);

        // Both playing windows show their bit rate every 2 s, where they showed only "窗口N".
        for (int window : {0, 1}) {
            CAPTURE(window);
            plixVideoView* view = panel.Grid()->GetViewByIndex(window);
            REQUIRE(view);
            CHECK(PumpUntil([&] { return view->SecondName().Find(L"(kB/s)") > 0; }, playbacktest::kPlayMs));
            // The cell's caption line used to keep "窗口N" whatever the window's state.
            CGridCell* cell = panel.Grid()->FindCellByView(view);
            REQUIRE(cell);
            CHECK(cell->secondText.Find(L"(kB/s)") > 0);
            CHECK(cell->firstText == view->FirstName());
        }
        Screenshot("lxhf_playing_window_rates");

        // A pick inside the segment seeks the focused window: paused, its time jumps.
        panel.Command(kCmdPause, 0, 0);
        REQUIRE(PumpUntil([&] { return stage.State(1) == E_AV_State_Pausing; }, playbacktest::kPlayMs));
        // The player's state turns before the panel has handled its event: wait for the text.
        CHECK(PumpUntil([&] { return panel.Grid()->GetViewByIndex(1)->SecondName() == L"视频播放暂停"; },
                        playbacktest::kPlayMs));
        CAVPlayer* player = panel.PlayerOf(1);
        REQUIRE(player);
        REQUIRE(player->GetTime() < 4000);
        // A click on the coloured bar of the record, where an operator aims (only the tick band
        // above it took clicks).
        plixTimeRuler* ruler = binding->context->m_ruler;
        const RulerView& view = ruler->View();
        const int dx = TimeToPx(start + 5, view.viewStart, view.level, view.pixelsPerUnit);
        const CPoint at(ruler->GetTickArea().left + dx, ruler->RecordBar().CenterPoint().y);
        ruler->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        ruler->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        REQUIRE(PumpUntil([&] { return player->GetTime() >= 4500; }, playbacktest::kPlayMs));
        CHECK(panel.WindowPlays(0));
        Screenshot("lxhf_record_list_two_windows");

        // Enter on the page's list plays the selected row: window 3 takes row 2.
        RecordListPage& pager = list->Page();
        HWND rows = pager.List().m_hWnd;
        auto select = [&](const std::vector<int>& wanted) { playbacktest::SelectListRows(rows, wanted); };
        auto enter = [&] {
            NMHDR key{rows, kReportListId, static_cast<UINT>(NM_RETURN)};
            pager.List().GetParent()->SendMessage(WM_NOTIFY, kReportListId, reinterpret_cast<LPARAM>(&key));
        };
        select({1});
        enter();
        REQUIRE(PumpUntil([&] { return panel.WindowPlays(2); }, playbacktest::kPlayMs));
        CHECK(EndsWith(panel.WindowBinding(2)->current.httpUri, "record2.mp4"));

        // Three rows selected: "下载选中文件" hands all three over as one batch.
        select({0, 1, 2});
        {
            CMenu menu;
            CMenu* popup = list->BuildRowMenu(menu);
            REQUIRE(popup);
            CString text;
            popup->GetMenuString(0, text, MF_BYPOSITION);
            CHECK(text == L"下载选中文件");
        }
        PlaybackDownloadPage* downloads = playbacktest::DownloadPageOf(panel);
        REQUIRE(downloads);
        playbacktest::ForgetDownloads(*downloads);
        CHECK(list->DownloadSelectedRows() == 3);
        CHECK(downloads->Tasks()->Running().size() + downloads->Tasks()->Finished().size() == 3);
        {
            // Each file is named as its address names it, and its row tells the recording's span
            // (it told only the start, and the files were "<device>_<start>.mp4").
            std::vector<std::string> names;
            DownloadTasks* tasks = downloads->Tasks();
            for (const auto* jobs : {&tasks->Running(), &tasks->Finished()}) {
                for (const auto& job : *jobs) {
                    names.push_back(job->targetPath.substr(job->targetPath.find_last_of('\\') + 1));
                    CString info;
                    REQUIRE(downloads->GetInfoText(0, reinterpret_cast<DWORD_PTR>(job.get()), info));
                    CAPTURE(CStringA(info).GetString());
                    if (job->status.load() == DownloadJob::kFailed) continue;
                    CHECK(info.Find(AnsiToCString(job->playStartTime + " - " + job->playEndTime + "  ")) > 0);
                }
            }
            std::sort(names.begin(), names.end());
            CHECK(names == std::vector<std::string>{"record1.mp4", "record2.mp4", "record3.mp4"});
        }
        playbacktest::ForgetDownloads(*downloads);

        // The page: "录像选择", two-line rows, and the pager turning two rows a page.
        CString title;
        pager.GetDlgItem(kPageTitleId)->GetWindowText(title);
        CHECK(title == L"录像选择");
        list->SetPageSize(2);
        CHECK(list->RowCount() == 3);
        CHECK(list->PageRowCount() == 2);
        CHECK(pager.PagerText(widgets::kPagerPageLabel) == L"第 页");
        CHECK(pager.PagerText(widgets::kPagerSelected) == L"0/");
        CHECK(pager.PagerText(widgets::kPagerPageCount) == L"共 2 页");
        CHECK(pager.PagerText(widgets::kPagerTotal) == L"3");
        CHECK(pager.List().GetItemCount() == 2);
        pager.OnPagerCommand(widgets::kPagerCmdNext, 0);
        CHECK(pager.CurrentPage() == 1);
        CHECK(list->PageRowCount() == 1);
        // The last page holds only its one item: no empty two-line row under it.
        CHECK(pager.List().GetItemCount() == 1);
        CHECK(pager.PagerText(widgets::kPagerPageLabel) == L"第2页");
        CHECK(list->RowText(2, 0).Find(L" 片段-3") > 0);
        CHECK(list->RowText(2, 1) == L"00:00:06");
        CHECK(list->RowText(2, 2).Find(L"开始时间：") == 0);
        CHECK(list->RowText(2, 2).Mid(5) == AnsiToCString(binding->current.playStartTime));
        // The only item of page 2 is row 3: Enter plays record 3 in window 4.
        select({0});
        CHECK(pager.PagerText(widgets::kPagerSelected) == L"1/");
        Screenshot("lxhf_record_list_page");
        enter();
        REQUIRE(PumpUntil([&] { return panel.WindowPlays(3); }, playbacktest::kPlayMs));
        CHECK(EndsWith(panel.WindowBinding(3)->current.httpUri, "record3.mp4"));

        // A page past the pieces at hand asks the search for its next server page, and turns
        // to it when its pieces come.
        std::vector<int> asked;
        auto request = [&](int next) {
            asked.push_back(next);
            return 0;
        };
        list->SetPager(request, 1, 2);
        pager.OnPagerCommand(widgets::kPagerCmdFirst, 0);
        CHECK(pager.List().GetItemCount() == 2);
        pager.OnPagerCommand(widgets::kPagerCmdNext, 0);
        REQUIRE(asked == std::vector<int>{2});
        RecordBinding* search = panel.WindowBinding(0);
        REQUIRE(search);
        auto more = std::make_shared<RecordBinding>();
        more->context = PanelRulerContext(panel, more.get(), nullptr);
        std::vector<RecordPiece> pieces = search->context->Pieces();
        pieces.push_back(pieces.back());
        pieces.back().record.name = "next page";
        more->context->SetPieces(pieces);
        list->ShowPieces(more);
        list->SetPager(request, 2, 2);
        CHECK(asked.size() == 1);
        CHECK(pager.CurrentPage() == 1);
        CHECK(list->PageRowCount() == 2);
        CHECK(pager.List().GetItemCount() == 2);
        CHECK(list->RowText(3, 0) == L"next page");
        panel.Command(kCmdStopAll, 0, 0);
    }
    CHECK(PanelMessagePool::InUse() == inUse);
    GetSaveFolderSettings() = SaveFolderSettings{};
    app.reset();
}

TEST_CASE("a pick in another piece switches the playing window to it and says so") {
    playbacktest::RecordingServer recordings("smptebars");
    auto app = playbacktest::StartAppWithTree();
    CLXHFSetDlg::DropKeptSpan();
    {
        playbacktest::Stage<CLXHFPanel> stage;
        PlaybackPanel& panel = *stage.panel;
        SearchCamera(panel);
        RecordBinding* search = panel.WindowBinding(0);
        REQUIRE(search);
        REQUIRE(search->context);
        REQUIRE(search->context->Pieces().size() == 3);
        REQUIRE(search->context->CurrentPiece() < 2);
        const RecordPiece third = search->context->Pieces()[2];
        plixVideoView* view = panel.Grid()->GetViewByIndex(0);
        REQUIRE(view);
        // The reopen runs within the pick; the new stream's first report comes later. The
        // window said "视频连接中..." as if nothing had played in it.
        search->context->SelectTime(third.start + 1);
        CHECK(view->SecondName() == L"视频切换中");
        REQUIRE(PumpUntil([&] { return EndsWith(search->current.httpUri, "record3.mp4") && panel.WindowPlays(0); },
                          playbacktest::kPlayMs));
        CHECK(PumpUntil([&] { return view->SecondName() != L"视频切换中"; }, playbacktest::kPlayMs));
        panel.Command(kCmdStopAll, 0, 0);
    }
    app.reset();
}

TEST_CASE("the panel's download commands take the focused window's recording; the list's stop takes its row's") {
    playbacktest::RecordingServer recordings("testsrc");
    playbacktest::DownloadsInto(recordings);
    auto app = playbacktest::StartAppWithTree();
    CLXHFSetDlg::DropKeptSpan();
    int inUse = PanelMessagePool::InUse();
    {
        playbacktest::Stage<CLXHFPanel> stage;
        PlaybackPanel& panel = *stage.panel;
        SearchCamera(panel);
        PlaybackRecordList* list = panel.RecordList();
        REQUIRE(list);
        REQUIRE(PumpUntil([&] { return list->RowCount() == 3; }));
        // From here downloads stay under way: the stand-in holds each after its first bytes.
        std::string hold = R"({"recordingsStall": 4096})";
        recordings.server.Exchange("/__standin/state", &hold);
        PlaybackDownloadPage* downloads = playbacktest::DownloadPageOf(panel);
        REQUIRE(downloads);
        playbacktest::ForgetDownloads(*downloads);
        DownloadTasks* tasks = downloads->Tasks();
        RecordBinding* playing = panel.WindowBinding(panel.FocusedWindow());
        REQUIRE(playing);
        const std::string address = playing->current.httpUri;

        // 32864: the focused window's recording joins the download list (nothing happened).
        panel.SendMessage(WM_COMMAND, ID_PLAYBACK_FILE_DOWNLOAD, 0);
        REQUIRE(tasks->Running().size() == 1);
        DownloadJob* job = tasks->Running().front().get();
        CHECK(job->url == address);
        REQUIRE(PumpUntil([&] { return job->status.load() == DownloadJob::kRunning && job->IsRunning(); }));

        // 32865: its download stops (the list keeps it, waiting).
        panel.SendMessage(WM_COMMAND, ID_PLAYBACK_FILE_STOP, 0);
        REQUIRE(PumpUntil([&] { return job->status.load() == DownloadJob::kWaiting; }));
        CHECK(tasks->Running().size() == 1);

        // The record list's 32865 on a row whose recording is not downloading says so.
        // A row of another recording than the one downloading.
        const std::vector<RecordPiece>& pieces = playing->context->Pieces();
        REQUIRE(pieces.size() == 3);
        const int row = pieces[2].record.httpUri != address ? 2 : 1;
        CString said;
        {
            ModalDriver answer([&](HWND dlg) {
                if (dlg && ::GetDlgItem(dlg, IDC_MSG_TEXT)) {
                    said = WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT));
                    ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
                }
                return true;
            });
            playbacktest::SelectListRows(list->Page().List().m_hWnd, {row});
            list->SendMessage(WM_COMMAND, ID_PLAYBACK_FILE_STOP, 0);
            PumpUntil([&] { return !said.IsEmpty(); });
        }
        CHECK(said == L"该录像文件尚未加入下载中");
        playbacktest::ForgetDownloads(*downloads);
        panel.Command(kCmdStopAll, 0, 0);
    }
    CHECK(PanelMessagePool::InUse() == inUse);
    GetSaveFolderSettings() = SaveFolderSettings{};
    app.reset();
}

namespace {

std::string UnixFileBytes(const std::string& unixPath) {
    std::string bytes;
    if (FILE* f = fopen(unixPath.c_str(), "rb")) {
        char buffer[65536];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, n);
        fclose(f);
    }
    return bytes;
}

// The client started after the stand-in was told to list these recent recordings (a state body).
auto StartListing(playbacktest::RecordingServer& recordings, std::string state) {
    bool stateSet = false;
    recordings.server.Exchange("/__standin/state", &state, &stateSet);
    REQUIRE(stateSet);
    auto app = playbacktest::StartAppWithTree();
    CLXHFSetDlg::DropKeptSpan();
    return app;
}

}  // namespace

TEST_CASE("a recording whose name 936 cannot write plays and downloads whole under the platform's address") {
    // Played and downloaded under its stored 936 text, it was another address ("%B6%AB..." and
    // "?" for U+20BB7): a platform that serves only its own address answered 404.
    playbacktest::RecordingServer recordings("testsrc");
    playbacktest::DownloadsInto(recordings);
    const std::string name = "东街口𠮷.mp4";
    const std::string escaped = "/recordings/%E4%B8%9C%E8%A1%97%E5%8F%A3%F0%A0%AE%B7.mp4";
    const std::string clip = recordings.dir.UnixPath() + "/rec/" + name;
    REQUIRE(std::rename((recordings.dir.UnixPath() + "/rec/record3.mp4").c_str(), clip.c_str()) == 0);
    auto app = StartListing(recordings, R"({"recentRecords": {"34020000001320000001": [{"file": ")" + name +
                                            R"(", "ageStartSec": 600, "lengthSec": 6, "size": "0.2M"}]}})");
    {
        playbacktest::Stage<CLXHFPanel> stage;
        PlaybackPanel& panel = *stage.panel;
        SearchCamera(panel);
        PlaybackDownloadPage* downloads = playbacktest::DownloadPageOf(panel);
        REQUIRE(downloads);
        playbacktest::ForgetDownloads(*downloads);
        DownloadTasks* tasks = downloads->Tasks();
        panel.SendMessage(WM_COMMAND, ID_PLAYBACK_FILE_DOWNLOAD, 0);
        REQUIRE(tasks->Running().size() == 1);
        DownloadJob* job = tasks->Running().front().get();
        REQUIRE(PumpUntil([&] { return job->status.load() == DownloadJob::kDone; }, playbacktest::kPlayMs));
        const std::string whole = UnixFileBytes(clip);
        REQUIRE(!whole.empty());
        CHECK(UnixFileBytes(platform::UnixPath(AnsiToCString(job->finalPath))) == whole);
        int asked = 0;
        for (const Json::Value& request : recordings.server.Requests()) {
            if (request["path"].asString().rfind("/recordings/", 0) != 0) continue;
            CAPTURE(request["rawPath"].asString());
            CHECK(request["rawPath"].asString() == escaped);
            ++asked;
        }
        CHECK(asked >= 3);   // the player's reads, the size query and the transfer
        playbacktest::ForgetDownloads(*downloads);
        panel.Command(kCmdStopAll, 0, 0);
    }
    GetSaveFolderSettings() = SaveFolderSettings{};
    app.reset();
}

TEST_CASE("a recording whose file ends before its listed end is told ended, not closed") {
    // Opened as a live stream, its end came as a lost stream and was taken for an end only
    // within 2.5 s of the listed end: here it read "视频已关闭" (and a stream lost near its
    // end would have been taken for finished).
    playbacktest::RecordingServer recordings("testsrc");
    playbacktest::MakeClip(recordings.dir, "rec\\short.mp4", "testsrc", 5);
    std::string recent = UnixFileBytes(testsupport::SourceDir() +
                                       "/tests/modules/playback/LXHF/data/records_shorter_than_listed.json");
    REQUIRE(!recent.empty());
    auto app = StartListing(recordings, recent);
    {
        playbacktest::Stage<CLXHFPanel> stage;
        PlaybackPanel& panel = *stage.panel;
        SearchCamera(panel);
        plixVideoView* view = panel.Grid()->GetViewByIndex(0);
        REQUIRE(view);
        REQUIRE(PumpUntil([&] {
            return view->SecondName() == L"视频已结束" || view->SecondName() == L"视频已关闭";
        }, playbacktest::kPlayMs));
        CHECK(std::string(WideToUtf8(view->SecondName())) == "视频已结束");
    }
    app.reset();
}

TEST_CASE("a quick search the platform refuses says that the query failed and why") {
    playbacktest::RecordingServer recordings("testsrc");
    auto app = playbacktest::StartAppWithTree();
    CLXHFSetDlg::DropKeptSpan();
    playbacktest::Stage<CLXHFPanel> stage;
    PlaybackTreePage* page = playbacktest::TreePageOf(*stage.panel);
    REQUIRE(page);
    REQUIRE(page->SelectDevice("34020000001320000001"));
    // The last day's count passes; the span's query after the dialog is refused.
    Json::Value refuse;
    refuse["kind"] = "code0";
    refuse["path"] = playbacktest::kRecordQuery;
    refuse["message"] = "存储服务异常";
    refuse["skip"] = 1;
    REQUIRE(recordings.server.Fault(refuse));
    std::vector<CString> told;
    HWND seen = nullptr;
    ModalDriver answers([&](HWND dlg) {
        if (!dlg || dlg == seen) return true;
        if (::GetDlgItem(dlg, IDC_LXHF_SET_SPAN)) {
            seen = dlg;
            ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
        } else if (::GetDlgItem(dlg, IDC_MSG_TEXT)) {
            seen = dlg;
            told.push_back(WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT)));
            ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
        }
        return true;
    });
    CHECK(page->QuickSearch("34020000001320000001") == -1);
    CHECK(told == std::vector<CString>{L"查询录像数据失败：存储服务异常"});
    CHECK_FALSE(stage.panel->WindowPlays(0));
}
