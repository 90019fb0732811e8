// Media management's uploaded-file list on real windows against the stand-in: a phone account
// of the device tree, its upload query page by page into the file list, and the selected files
// handed to the download list as one batch.
#include "modules/playback/MediaFileList.h"
#include "modules/playback/PlaybackPanel.h"
#include "modules/playback/PlaybackPanes.h"

#include <json/json.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "api/AccountInfo.h"
#include "api/ApiGlobals.h"
#include "resources/playback_res.h"
#include "resources/widgets_res.h"
#include "shell/CLumarisApp.h"
#include "shell/SessionCaches.h"
#include "tests/api/ApiFixture.h"
#include "tests/modules/playback/PlaybackStage.h"
#include "tests/modules/playback/StandInSession.h"
#include "tests/support/Doctest.h"
#include "tests/support/StandIn.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "widgets/CommonDialogs.h"
#include "widgets/ReportPaging.h"
#include "widgets/plixTabPanel.h"

using namespace widgettest;

namespace {

HTREEITEM FindAccount(CEquipmentTree& tree, HTREEITEM item, int accountId) {
    for (; item; item = tree.GetNextSiblingItem(item)) {
        EquipNodeData* node = tree.NodeData(item);
        if (node && node->kind == EquipNodeKind::PhoneUser && node->As<AccountInfo>()->accountId == accountId)
            return item;
        if (HTREEITEM inside = FindAccount(tree, tree.GetChildItem(item), accountId)) return inside;
    }
    return nullptr;
}

// The stand-in lists a fixture's uploads of account 201 instead of its own.
void ServeUploads(const testsupport::StandIn& server, const char* fixtureFile = "uploaded_files.json") {
    std::ifstream in(testsupport::SourceDir() + "/tests/modules/playback/MTGL/data/" + fixtureFile);
    Json::Value fixture;
    REQUIRE(Json::parseFromStream(Json::CharReaderBuilder(), in, &fixture, nullptr));
    Json::Value state;
    state["ftpFiles"] = fixture["files"];
    std::string body = Json::FastWriter().write(state);
    server.Exchange("/__standin/state", &body);
}

// Dispatches what is queued; false when more than maxMessages keep coming (a window that
// repaints itself without end).
bool QueueEmptiesWithin(int maxMessages) {
    MSG msg;
    for (int i = 0; i < maxMessages; ++i) {
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return true;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return false;
}

Json::Value FtpQueries(const testsupport::StandIn& server) {
    Json::Value list(Json::arrayValue);
    for (const auto& r : server.Requests())
        if (r["path"].asString() == "/ftp/list") list.append(r["json"]);
    return list;
}

}  // namespace

TEST_CASE("a phone account's uploads page through the file list and download as one batch") {
    testsupport::StandIn server;
    playbacktest::LogInThrough(server);
    ServeUploads(server);
    TempDir dir;
    GetSaveFolderSettings() = SaveFolderSettings{};

    auto app = playbacktest::StartAppWithTree();
    int inUse = PanelMessagePool::InUse();
    {
        playbacktest::Stage<CMTGLPanel> stage;
        PlaybackTreePage* page = playbacktest::TreePageOf(*stage.panel);
        REQUIRE(page);
        MediaFileList* files = stage.panel->FileList();
        REQUIRE(files);
        CHECK(stage.panel->RecordList() == nullptr);
        // One driver for every dialog (a second one would replace it): messages are noted and
        // closed, folder questions counted and answered with the test's folder.
        std::vector<CString> told;
        int asked = 0;
        CString folder = dir.File(L"uploads\\");
        ModalDriver dialogs([&](HWND dlg) {
            if (dlg && ::GetDlgItem(dlg, IDC_MSG_TEXT)) {
                told.push_back(WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT)));
                Answer(dlg, IDOK);   // noted once while it closes
            }
            if (dlg && ::GetDlgItem(dlg, IDC_SAVE_PATH) && ::IsWindowEnabled(dlg)) {
                ++asked;
                ::SetWindowTextW(::GetDlgItem(dlg, IDC_SAVE_PATH), folder);
                Answer(dlg, IDOK);
            }
            return true;
        });

        // A district is no account: refused, nothing asked.
        page->Tree().SelectItem(page->Tree().GetRootItem());
        page->SendMessage(WM_COMMAND, MAKEWPARAM(1054, BN_CLICKED), 0);
        REQUIRE(told.size() == 1);
        CHECK(told[0] == L"请选择用户节点！");

        // The account node: the button reads "查看上传" and asks for page 1 of 50.
        HTREEITEM account = FindAccount(page->Tree(), page->Tree().GetRootItem(), 201);
        REQUIRE(account);
        page->Tree().SelectItem(account);
        Pump();
        CHECK(WindowText(page->GetDlgItem(1054)->m_hWnd) == L"查看上传");
        page->SendMessage(WM_COMMAND, MAKEWPARAM(1054, BN_CLICKED), 0);
        // A second query while the first runs is refused; the first still arrives.
        DeviceInfo phone;
        phone.FromAccount(*page->Tree().NodeData(account)->As<AccountInfo>());
        CHECK(page->UploadSearch(phone) == -1);
        REQUIRE(PumpUntil([&] { return files->RowCount() == 50; }, playbacktest::kPlayMs));
        REQUIRE(told.size() == 2);
        CHECK(told[1] == L"禁止频繁操作");
        Json::Value sent = FtpQueries(server);
        REQUIRE(sent.size() == 1);
        CHECK(sent[0]["accountId"].asInt() == 201);
        CHECK(sent[0]["numPerPage"].asInt() == 50);
        CHECK(sent[0]["pageNum"].asInt() == 1);
        CHECK(sent[0]["uploadtimeStart"].asString().substr(11) == "00:00:00");
        CHECK_FALSE(sent[0]["uploadtimeEnd"].asString().empty());

        // Row texts: a nameless file, a file of length 0, an ordinary one.
        CHECK(files->RowText(0, 0) == L"未知文件名2026-12-12 08:01:00");
        CHECK(files->RowText(1, 1) == L"0.01Mb");
        CHECK(files->RowText(4, 0) == L"巡查照片-05.jpg");
        CHECK(files->RowText(4, 1) == L"1.25Mb");
        CHECK(files->RowText(4, 2) == L"上传时间：2026-12-12 08:05:00");
        Screenshot("mtgl_uploads_page1");

        // The page's pager: "第1页", 55 rows on "共 2 页", the selected count before its slash.
        UploadedFilePage& list = files->List();
        CHECK(list.PagerText(widgets::kPagerPageLabel) == L"第1页");
        CHECK(list.PagerText(widgets::kPagerPageCount) == L"共 2 页");
        CHECK(list.PagerText(widgets::kPagerTotal) == L"55");
        files->SelectRows({3, 4});
        Pump();
        CHECK(list.PagerText(widgets::kPagerSelected) == L"2/");
        // Two-line rows: the upload time is drawn under the name, inside the row.
        CRect first;
        REQUIRE(list.List().GetItemRect(0, &first, LVIR_BOUNDS));
        CHECK(first.Height() >= 40);
        // The row menu: one picture, then several files.
        {
            CMenu menu;
            CMenu* popup = files->BuildRowMenu(menu);
            REQUIRE(popup);
            REQUIRE(popup->GetMenuItemCount() == 1);
            CHECK(popup->GetMenuItemID(0) == 32864u);
            CString text;
            popup->GetMenuString(0, text, MF_BYPOSITION);
            CHECK(text == L"下载选中文件");
        }
        files->SelectRows({4});
        {
            CMenu menu;
            CMenu* popup = files->BuildRowMenu(menu);
            REQUIRE(popup);
            CString text;
            popup->GetMenuString(0, text, MF_BYPOSITION);
            CHECK(text == L"下载图片");
        }
        files->SelectRows({});
        {
            CMenu menu;
            CHECK(files->BuildRowMenu(menu) == nullptr);
        }

        // Page 2 is fetched once; going back and forth asks nothing more.
        CHECK(files->NextPage() == 0);
        REQUIRE(PumpUntil([&] { return files->RowCount() == 5; }, playbacktest::kPlayMs));
        CHECK(files->Page() == 2);
        CHECK(files->RowText(0, 0) == L"巡查照片-51.jpg");
        CHECK(files->List().PagerText(widgets::kPagerPageLabel) == L"第2页");
        Screenshot("mtgl_uploads_page2");
        CHECK(files->PreviousPage() == 0);
        CHECK(files->RowCount() == 50);
        CHECK(files->RowText(4, 0) == L"巡查照片-05.jpg");
        CHECK(files->NextPage() == 0);
        CHECK(files->RowCount() == 5);
        CHECK(FtpQueries(server).size() == 2);
        CHECK(files->PreviousPage() == 0);

        // Downloads: a row without an address stops the batch before anything is added.
        files->SelectRows({2, 3});
        CHECK(files->DownloadSelectedFiles() == 0);
        CHECK(told.back() == L"获取文件下载地址失败");
        CHECK(asked == 0);
        // Two rows: one folder question, both files arrive in it.
        files->SelectRows({3, 4});
        CHECK(files->DownloadSelectedFiles() == 2);
        CHECK(asked == 1);
        CHECK(PumpUntil([&] { return playbacktest::CountFiles(folder, L".jpg") == 2; }, playbacktest::kPlayMs));
        // One known and one new: the new one is added, the known one named once.
        size_t before = told.size();
        files->SelectRows({4, 5});
        CHECK(files->DownloadSelectedFiles() == 1);
        REQUIRE(told.size() == before + 1);
        CHECK(told.back() == L"巡查照片-05.jpg 任务已存在");
        CHECK(PumpUntil([&] { return playbacktest::CountFiles(folder, L".jpg") == 3; }, playbacktest::kPlayMs));
        Screenshot("mtgl_uploads_downloaded");

        // 32865 hands the selected file's address to the download list, which stops its
        // download or tells why it cannot: this one has finished.
        PlaybackDownloadPage* downloads = playbacktest::DownloadPageOf(*stage.panel);
        REQUIRE(downloads);
        REQUIRE(files->FileAt(4));
        // Downloads come from webDownloadUrl (the fixture's fileUrl names a store path the
        // stand-in does not serve), and are stopped by it.
        const std::string address = files->FileAt(4)->webDownloadUrl;
        REQUIRE(PumpUntil([&] { return downloads->Tasks()->FindFinished(address) != nullptr; }, playbacktest::kPlayMs));
        files->SelectRows({4});
        before = told.size();
        files->SendMessage(WM_COMMAND, ID_PLAYBACK_FILE_STOP, 0);
        REQUIRE(PumpUntil([&] { return told.size() == before + 1; }));
        CHECK(told.back() == L"该任务已在下载完成");
    }
    CHECK(PanelMessagePool::InUse() == inUse);
    app.reset();
}

namespace {

// Media management listing account 201's uploads of a fixture, every message box noted and
// closed and every folder question answered with dir\uploads\.
struct UploadsStage {
    testsupport::StandIn server;
    TempDir dir;
    std::unique_ptr<CLumarisApp> app;
    std::vector<CString> told;
    std::unique_ptr<ModalDriver> dialogs;
    std::unique_ptr<playbacktest::Stage<CMTGLPanel>> stage;
    MediaFileList* files = nullptr;
    PlaybackDownloadPage* downloads = nullptr;

    UploadsStage(const char* fixture, int rows) {
        playbacktest::LogInThrough(server);
        ServeUploads(server, fixture);
        GetSaveFolderSettings() = SaveFolderSettings{};
        app = playbacktest::StartAppWithTree();
        CString folder = dir.File(L"uploads\\");
        dialogs = std::make_unique<ModalDriver>([this, folder](HWND dlg) {
            if (dlg && ::GetDlgItem(dlg, IDC_MSG_TEXT) && ::IsWindowEnabled(dlg)) {
                told.push_back(WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT)));
                Answer(dlg, IDOK);
            }
            if (dlg && ::GetDlgItem(dlg, IDC_SAVE_PATH) && ::IsWindowEnabled(dlg)) {
                ::SetWindowTextW(::GetDlgItem(dlg, IDC_SAVE_PATH), folder);
                Answer(dlg, IDOK);
            }
            return true;
        });
        Open();
        playbacktest::ForgetDownloads(*downloads);
        PlaybackTreePage* page = playbacktest::TreePageOf(*stage->panel);
        REQUIRE(page);
        HTREEITEM account = FindAccount(page->Tree(), page->Tree().GetRootItem(), 201);
        REQUIRE(account);
        page->Tree().SelectItem(account);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(1054, BN_CLICKED), 0);
        REQUIRE(PumpUntil([&] { return files->RowCount() == rows; }, playbacktest::kPlayMs));
    }
    ~UploadsStage() {
        if (downloads) playbacktest::ForgetDownloads(*downloads);
        stage.reset();
        app.reset();
    }
    // The module opened (again, as after a restart of the client): its list reads the stored tasks.
    void Open() {
        stage.reset();
        stage = std::make_unique<playbacktest::Stage<CMTGLPanel>>();
        files = stage->panel->FileList();
        downloads = playbacktest::DownloadPageOf(*stage->panel);
        REQUIRE(files);
        REQUIRE(downloads);
        REQUIRE(downloads->Tasks());
    }
    int RowOf(const std::string& url) const {
        for (int row = 0; row < downloads->RowCount(); ++row) {
            DownloadJob* job = downloads->JobAt(row);
            if (job && job->url == url) return row;
        }
        return -1;
    }
    // The list's info text of a job: its size, then its reason when it failed.
    CString InfoOf(DownloadJob* job) {
        CString info;
        REQUIRE(downloads->GetInfoText(0, reinterpret_cast<DWORD_PTR>(job), info));
        return info;
    }
};

}  // namespace

TEST_CASE("downloads that stall or fail are listed running with their state and reason, and start again") {
    UploadsStage s("failing_uploads.json", 3);   // a 2 MB file, one that stalls, one answered 500
    for (int row = 0; row < 3; ++row) {
        s.files->SelectRows({row});
        CHECK(s.files->DownloadSelectedFiles() == 1);   // one at a time, as double clicks add them
    }
    DownloadTasks* tasks = s.downloads->Tasks();
    const std::string whole = s.files->FileAt(0)->webDownloadUrl;
    const std::string stalling = s.files->FileAt(1)->webDownloadUrl;
    const std::string failing = s.files->FileAt(2)->webDownloadUrl;
    // The finished file moves to 已完成; the other two stay in 正在下载 and show there.
    REQUIRE(PumpUntil([&] { return tasks->FindFinished(whole) != nullptr; }, playbacktest::kPlayMs));
    REQUIRE(PumpUntil([&] { return tasks->FindRunning(failing) &&
                                   tasks->FindRunning(failing)->status == DownloadJob::kFailed; },
                      playbacktest::kPlayMs));
    // The download list's tab, as the operator's click shows it.
    auto* tabs = dynamic_cast<plixTabPanel*>(s.downloads->GetParent());
    REQUIRE(tabs);
    tabs->SetActivePage(1);
    s.downloads->ShowFinished(false);
    // Shown with two rows, the list settles: every notice it sent made the page invalidate
    // it, and it painted without end.
    CHECK(QueueEmptiesWithin(2000));
    // They were in neither list: the running page stayed empty.
    CHECK(s.RowOf(whole) < 0);
    int failedRow = s.RowOf(failing);
    REQUIRE(failedRow >= 0);
    REQUIRE(s.RowOf(stalling) >= 0);
    DownloadJob* failed = s.downloads->JobAt(failedRow);
    CHECK(s.downloads->GetState(failedRow, reinterpret_cast<DWORD_PTR>(failed)) == DownloadJob::kFailed);
    CHECK(s.InfoOf(failed).Find(L"服务器出错：HTTP 500") >= 0);
    Screenshot("mtgl_download_failed_row");

    // A second double click on the stalling file says where it is, and it is there.
    size_t before = s.told.size();
    s.files->SelectRows({1});
    s.files->DownloadSelectedFiles();
    REQUIRE(s.told.size() == before + 1);
    CHECK(s.told.back() == L"该任务已在正在下载列表中");
    CHECK(s.RowOf(stalling) >= 0);

    // 开始下载 on the failed row asks the server again.
    auto refusedAsked = [&] {
        int now = 0;
        for (const auto& r : s.server.Requests())
            if (r["path"].asString().find("500.mp4") != std::string::npos) ++now;
        return now;
    };
    const int gets = refusedAsked();
    s.downloads->SelectRows({failedRow});
    s.downloads->RunRowCommand(ID_DOWNLOAD_START);
    REQUIRE(PumpUntil([&] {
        return refusedAsked() > gets && failed->status == DownloadJob::kFailed && !failed->IsRunning();
    }, playbacktest::kPlayMs));
    CHECK(s.RowOf(failing) >= 0);

    // The module opens again, as after a restart: the failed task is failed and says why (it
    // read "等待下载中", its reason gone), the one cut off by the close waits for 开始下载.
    s.Open();
    tasks = s.downloads->Tasks();
    failed = tasks->FindRunning(failing);
    DownloadJob* cut = tasks->FindRunning(stalling);
    REQUIRE(failed);
    REQUIRE(cut);
    CHECK(failed->status == DownloadJob::kFailed);
    CHECK(s.InfoOf(failed).Find(L"服务器出错：HTTP 500") >= 0);
    CHECK_FALSE(failed->IsRunning());
    CHECK(cut->status == DownloadJob::kWaiting);
    CHECK(tasks->FindFinished(whole) != nullptr);
    tabs = dynamic_cast<plixTabPanel*>(s.downloads->GetParent());
    REQUIRE(tabs);
    tabs->SetActivePage(1);
    s.downloads->ShowFinished(false);
    Screenshot("mtgl_download_failed_after_restart");
}

// The address was sent in code page 936: a character it lacks went as "?", which cut the address
// there and asked for another file.
TEST_CASE("an uploaded file whose name code page 936 cannot write downloads under the name the platform gave") {
    UploadsStage s("unusual_upload.json", 1);
    s.files->SelectRows({0});
    REQUIRE(s.files->DownloadSelectedFiles() == 1);
    const std::string url = s.files->FileAt(0)->webDownloadUrl;
    DownloadTasks* tasks = s.downloads->Tasks();
    REQUIRE(PumpUntil([&] { return tasks->FindFinished(url) != nullptr; }, playbacktest::kPlayMs));
    std::vector<std::string> asked;
    for (const auto& r : s.server.Requests())
        if (r["path"].asString().rfind("/files/", 0) == 0) asked.push_back(r["target"].asString());
    REQUIRE_FALSE(asked.empty());
    for (const std::string& target : asked) {
        CAPTURE(target);
        CHECK(target == "/files/4096/%E5%90%89%F0%A0%AE%B7.mp4");
    }
}
