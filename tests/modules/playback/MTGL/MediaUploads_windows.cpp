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

// The stand-in lists the fixture's 55 uploads of account 201 instead of its own.
void ServeUploads(const testsupport::StandIn& server) {
    std::ifstream in(testsupport::SourceDir() + "/tests/modules/playback/MTGL/data/uploaded_files.json");
    Json::Value fixture;
    REQUIRE(Json::parseFromStream(Json::CharReaderBuilder(), in, &fixture, nullptr));
    Json::Value state;
    state["ftpFiles"] = fixture["files"];
    std::string body = Json::FastWriter().write(state);
    server.Exchange("/__standin/state", &body);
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
                ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
                ::EnableWindow(dlg, FALSE);   // noted once while it closes
            }
            if (dlg && ::GetDlgItem(dlg, IDC_SAVE_PATH) && ::IsWindowEnabled(dlg)) {
                ++asked;
                ::SetWindowTextW(::GetDlgItem(dlg, IDC_SAVE_PATH), folder);
                ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
                ::EnableWindow(dlg, FALSE);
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
        const std::string address = files->FileAt(4)->fileUrl;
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
