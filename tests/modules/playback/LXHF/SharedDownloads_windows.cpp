// The session's recording downloads shared by recording playback and business management on
// real windows against the stand-in: a stored unfinished download restarts once with both
// modules open, business management's "最近录像文件下载" (32917) adds its batch to the tasks
// playback's download list shows, and a closed download list leaves its downloads running.
// Media management's tree batch adds recordings to them too, not to its uploaded-file list.
#include "modules/playback/PlaybackDownloadPage.h"

#include <commctrl.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "common/TextConvert.h"
#include "modules/management/YwglLeft.h"
#include "modules/management/YwglPanel.h"
#include "modules/playback/PlaybackPanel.h"
#include "modules/playback/PlaybackTreePage.h"
#include "resources/playback_res.h"
#include "resources/widgets_res.h"
#include "resources/ywgl_res.h"
#include "shell/DownloadOwner.h"
#include "shell/LocalDatabase.h"
#include "sqlite/CDbSQLite.h"
#include "sqlite/CSqlStatement.h"
#include "tests/modules/playback/LXHF/RecordingServer.h"
#include "tests/modules/playback/PlaybackStage.h"
#include "tests/shell/StandInTree.h"
#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "tests/widgets/WindowTestKit.h"
#include "widgets/CommonDialogs.h"

using namespace widgettest;

namespace {

HTREEITEM FindText(CTreeCtrl& tree, const wchar_t* text, HTREEITEM first) {
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item) == text) return item;
        if (HTREEITEM found = FindText(tree, text, tree.GetChildItem(item))) return found;
    }
    return nullptr;
}

// A recording download the last exit cut off, the only task of the (test) user.
void StoreCutOff(const std::string& url, const CString& target) {
    CDbSQLite db;
    REQUIRE(db.Open(kLocalDatabaseFile));
    REQUIRE(LocalDatabase(db).CreateTables());
    std::unique_ptr<CSqlStatement> clear(db.Statement(L"DELETE FROM downloadList WHERE userName=?"));
    clear->BindText(0, CurrentSession().userName);
    REQUIRE(clear->Execute() == 0);
    DownloadTaskStore store(db, DownloadTable::Recordings, CurrentSession().userName);
    DownloadJob job;
    job.url = url;
    job.targetPath = std::string(WideToAnsi(target));
    job.status = DownloadJob::kRunning;
    job.createTime = "2026-12-13 08:00:00";
    job.playStartTime = "2026-12-13 07:00:00";
    job.playEndTime = "2026-12-13 07:00:06";
    job.deviceNum = "34020000001320000001";
    REQUIRE(store.Insert(job));
}

int Gets(const testsupport::StandIn& server, const std::string& path) {
    int n = 0;
    for (const Json::Value& r : server.Requests())
        n += r["method"].asString() == "GET" && r["path"].asString() == path;
    return n;
}

bool IsBatchDialog(HWND dlg) {
    return dlg && ::GetDlgItem(dlg, IDC_LXHF_BATCH_SPAN) && ::GetDlgItem(dlg, IDC_LXHF_BATCH_QUERY);
}

void TickAll(HWND list) {
    for (int row = 0; row < ListView_GetItemCount(list); ++row) {
        LVITEMW item{};
        item.stateMask = LVIS_STATEIMAGEMASK;
        item.state = INDEXTOSTATEIMAGEMASK(2);
        ::SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    }
}

// Every finished and unfinished task of a list goes: the database is shared by the runs.
void Forget(DownloadTasks& tasks) {
    while (!tasks.Running().empty()) tasks.Remove(tasks.Running().front().get(), false);
    while (!tasks.Finished().empty()) tasks.Remove(tasks.Finished().front().get(), false);
}

// The batch dialog as an operator answers it: the last hour asked, every row ticked, OK.
struct BatchAnswer {
    explicit BatchAnswer(std::function<void(HWND)> look = nullptr) : look(std::move(look)) {}
    std::function<void(HWND)> look;                // a look at the answered dialog before its OK
    int shown = 0, rows = 0;
    CString told;
    ModalDriver driver{[this](HWND dlg) {
        if (IsBatchDialog(dlg) && shown == 0) {
            ++shown;
            HWND combo = ::GetDlgItem(dlg, IDC_LXHF_BATCH_SPAN);
            ::SendMessageW(combo, CB_SETCURSEL, 1, 0);
            ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_LXHF_BATCH_QUERY, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(dlg, IDC_LXHF_BATCH_QUERY)));
            HWND list = ::GetDlgItem(dlg, IDC_LXHF_BATCH_LIST);
            rows = ListView_GetItemCount(list);
            TickAll(list);
            if (look) look(dlg);
            ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
        } else if (dlg && ::GetDlgItem(dlg, IDC_MSG_TEXT)) {
            told += WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT));
            ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
        }
        return true;
    }};
};

}  // namespace

TEST_CASE("recording downloads: media management's tree batch feeds them, not its uploaded-file list") {
    playbacktest::RecordingServer recordings("testsrc");
    CString folder = playbacktest::DownloadsInto(recordings);
    auto app = playbacktest::StartAppWithTree();
    {
        playbacktest::Stage<CMTGLPanel> stage;
        PlaybackDownloadPage* uploads = playbacktest::DownloadPageOf(*stage.panel);
        REQUIRE(uploads);
        REQUIRE(uploads->Tasks());
        REQUIRE(stage.downloads.Tasks());
        Forget(*uploads->Tasks());
        Forget(*stage.downloads.Tasks());
        PlaybackTreePage* tree = playbacktest::TreePageOf(*stage.panel);
        REQUIRE(tree);
        REQUIRE(tree->SelectDevice("34020000001320000001"));
        {
            BatchAnswer answer;
            tree->SendMessage(WM_COMMAND, ID_PLAYBACK_TREE_BATCH, 0);
            CHECK(answer.shown == 1);
            CHECK(answer.rows == 3);
            CHECK(answer.told.IsEmpty());
        }
        // Recordings, with their device and times: the uploaded-file list keeps none of them.
        DownloadTasks* recordingTasks = stage.downloads.Tasks();
        CHECK(recordingTasks->Running().size() + recordingTasks->Finished().size() == 3);
        CHECK(uploads->Tasks()->Running().empty());
        CHECK(uploads->Tasks()->Finished().empty());
        CHECK(PumpUntil([&] { return playbacktest::CountFiles(folder, L".mp4") == 3; }, playbacktest::kPlayMs));
        Forget(*recordingTasks);
    }
}

TEST_CASE("recording downloads: one owner for playback and business management, 32917 feeds it") {
    playbacktest::RecordingServer recordings("testsrc");
    CString folder = playbacktest::DownloadsInto(recordings);
    // The cut-off download is of a file no recent recording names.
    REQUIRE(::CopyFileW(recordings.dir.File(L"rec\\record1.mp4"), recordings.dir.File(L"rec\\cutoff.mp4"), FALSE));
    const std::string held = "/recordings/cutoff.mp4";
    StoreCutOff(recordings.server.BaseUrl() + held + "?stall=20000", folder + L"cutoff.mp4");

    playbacktest::Stage<CLXHFPanel> stage;
    PlaybackDownloadPage* downloads = playbacktest::DownloadPageOf(*stage.panel);
    REQUIRE(downloads);
    REQUIRE(downloads->Tasks());
    REQUIRE(downloads->Tasks()->Running().size() == 1);
    DownloadJob* cutOff = downloads->Tasks()->Running().front().get();
    REQUIRE(PumpUntil([&] { return cutOff->GetPartialFileSize() >= 20000; }, playbacktest::kPlayMs));

    // Business management opens beside playback; its tree menu offers the batch download.
    CWnd ywglHost;
    REQUIRE(ywglHost.CreateEx(0, AfxRegisterWndClass(0), L"ywgl", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(0, 0, 1280, 720), nullptr, 0));
    CYWGLPanel ywgl;
    REQUIRE(ywgl.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 720), &ywglHost, 4007));
    auto* tree = static_cast<CYWGLDlgLeft_Equipment*>(ywgl.LeftView().TabPanel().Page(LeftPageId::YWGL_Equipment));
    REQUIRE(tree);
    tree->FillTree(StandInTree());
    HTREEITEM gate = FindText(tree->Tree(), L"东街口大门", tree->Tree().GetRootItem());
    REQUIRE(gate);
    tree->Tree().SelectItem(gate);
    CMenu menu;
    REQUIRE(menu.LoadMenu(IDR_YWGL_TREE_MENU));
    CHECK((menu.GetSubMenu(0)->GetMenuState(ID_YWGL_TREE_DOWNLOAD, MF_BYCOMMAND) & MF_GRAYED) == 0);

    // The last hour holds three recordings, all ticked.
    int shown = 0, rows = 0;
    CString told;
    {
        BatchAnswer operatorHand([&](HWND dlg) {
            // It opened at the screen's top-left corner, over the device tree.
            CRect mine, owner;
            ::GetWindowRect(dlg, &mine);
            ywglHost.GetWindowRect(&owner);
            CHECK(std::abs(mine.CenterPoint().x - owner.CenterPoint().x) <= 1);
            CHECK(std::abs(mine.CenterPoint().y - owner.CenterPoint().y) <= 1);
            Pump();
            SaveWindowImage(dlg, "ywgl_recent_downloads");
            Screenshot("ywgl_recent_downloads_over_module");
        });
        tree->SendMessage(WM_COMMAND, ID_YWGL_TREE_DOWNLOAD, 0);
        shown = operatorHand.shown;
        rows = operatorHand.rows;
        told = operatorHand.told;
    }
    CHECK(shown == 1);
    CHECK(rows == 3);
    CHECK(told.IsEmpty());
    // Playback's download list shows the batch's tasks beside the restarted one, and they
    // download into the folder.
    DownloadTasks* tasks = downloads->Tasks();
    CHECK(tasks->Running().size() + tasks->Finished().size() == 4);
    downloads->ShowFinished(false);
    CHECK(downloads->RowCount() == static_cast<int>(tasks->Running().size()));
    CHECK(PumpUntil([&] { return playbacktest::CountFiles(folder, L".mp4") == 3; }, playbacktest::kPlayMs));
    CHECK(PumpUntil([&] { return tasks->Finished().size() == 3; }, playbacktest::kPlayMs));
    downloads->ShowFinished(true);
    CHECK(downloads->RowCount() == 3);
    CHECK(Gets(recordings.server, held) == 1);

    // Playback closes and opens again: the download ran on, and was not started a second time.
    stage.panel->DestroyWindow();
    delete stage.panel;
    stage.panel = static_cast<PlaybackPanel*>(CreateModulePanel<CLXHFPanel>(&stage.host, 4006));
    REQUIRE(stage.panel);
    Pump();
    CHECK(cutOff->IsRunning());
    downloads = playbacktest::DownloadPageOf(*stage.panel);
    REQUIRE(downloads);
    CHECK(downloads->Tasks() == tasks);
    downloads->ShowFinished(false);
    CHECK(downloads->RowCount() == 1);
    CHECK(Gets(recordings.server, held) == 1);

    ywglHost.DestroyWindow();
    playbacktest::ForgetDownloads(*downloads);
    recordings.server.Release();
}
