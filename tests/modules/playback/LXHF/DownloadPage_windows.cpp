// Recording playback's download list on real windows against the stand-in: the row menus of
// both pages, "查看文件" on a file that is gone, the delete of a file held open, and a failed
// download's reason in its row.
#include "modules/playback/PlaybackDownloadPage.h"

#include <json/json.h>

#include <string>
#include <vector>

#include "common/TextConvert.h"
#include "modules/playback/PlaybackPanel.h"
#include "modules/playback/PlaybackRecordList.h"
#include "video/plixGridWnd.h"
#include "video/plixVideoView.h"
#include "platform/Handles.h"
#include "resources/playback_res.h"
#include "resources/widgets_res.h"
#include "shell/LeftTabPanel.h"
#include "shell/PanelIds.h"
#include "tests/modules/playback/LXHF/RecordingServer.h"
#include "tests/modules/playback/PlaybackStage.h"
#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "tests/widgets/WindowTestKit.h"
#include "widgets/CommonDialogs.h"

using namespace widgettest;

namespace {

std::vector<CString> MenuTexts(CMenu* popup) {
    std::vector<CString> texts;
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        CString text;
        popup->GetMenuString(i, text, MF_BYPOSITION);
        texts.push_back(text);
    }
    return texts;
}

void SelectRows(PlaybackDownloadPage& page, const std::vector<int>& rows) {
    playbacktest::SelectListRows(page.GetDlgItem(IDC_PLAYBACK_DOWN_LIST)->m_hWnd, rows);
}

// Answers the delete confirmation (with "同时删除本地文件" ticked) and records every message shown.
struct DeleteAnswers {
    std::vector<CString> told;
    ModalDriver driver{[this](HWND dlg) {
        if (!dlg) return true;
        if (::GetDlgItem(dlg, IDC_DELETE_TEXT)) {
            ::SendMessageW(::GetDlgItem(dlg, IDC_CFM_CHECK), BM_SETCHECK, BST_CHECKED, 0);
            Answer(dlg, IDOK);
        } else if (::GetDlgItem(dlg, IDC_MSG_TEXT)) {
            told.push_back(WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT)));
            Answer(dlg, IDOK);
        }
        return true;
    }};
};

}  // namespace

TEST_CASE("the download list's row menus, viewing a file that is gone and deleting a file held open") {
    playbacktest::RecordingServer recordings("testsrc");
    GetSaveFolderSettings() = SaveFolderSettings{};
    lstrcpynW(GetSaveFolderSettings().folders[2], recordings.dir.File(L"dl\\"), 260);
    GetSaveFolderSettings().dontAsk[2] = 1;
    ::CreateDirectoryW(recordings.dir.File(L"dl"), nullptr);
    InstallMenuHook();
    {
        playbacktest::Stage<CLXHFPanel> stage;
        PlaybackDownloadPage* page = playbacktest::DownloadPageOf(*stage.panel);
        REQUIRE(page);
        REQUIRE(page->Tasks());
        // Tasks earlier runs left in the shared database are not this test's.
        playbacktest::ForgetDownloads(*page);
        auto add = [&](const char* file, const char* start) {
            NewDownload task;
            task.url = recordings.server.BaseUrl() + "/recordings/" + file;
            task.name = std::string("record_") + start + ".mp4";
            task.fileType = "mp4";
            task.playStartTime = std::string("2026-12-13 ") + start;
            task.playEndTime = task.playStartTime;
            return page->SendMessage(MSG_LXHF_DOWNLIST_ADD, 0, reinterpret_cast<LPARAM>(&task));
        };
        REQUIRE(add("record1.mp4", "10:00:00") == 0);
        REQUIRE(add("missing.mp4", "11:00:00") == 0);
        REQUIRE(PumpUntil([&] { return page->Tasks()->Finished().size() == 1; }, playbacktest::kPlayMs));
        REQUIRE(page->Tasks()->Running().size() == 1);
        DownloadJob* failed = page->Tasks()->Running().front().get();
        REQUIRE(PumpUntil([&] { return failed->status.load() == DownloadJob::kFailed; }, playbacktest::kPlayMs));
        // The row says why: it used to read only "下载失败或取消".
        CString info;
        REQUIRE(page->GetInfoText(0, reinterpret_cast<DWORD_PTR>(failed), info));
        CString reason = AnsiToCString(failed->FailReason());
        CAPTURE(CStringA(info).GetString());
        REQUIRE_FALSE(reason.IsEmpty());
        CHECK(info.Find(reason) >= 0);

        // Running page: 开始下载 / 停止下载 / 查看文件 / 删除任务.
        page->ShowFinished(false);
        REQUIRE(page->RowCount() == 1);
        SelectRows(*page, {0});
        {
            CMenu menu;
            CMenu* popup = page->BuildRowMenu(menu);
            REQUIRE(popup);
            CHECK(MenuTexts(popup) == std::vector<CString>{L"开始下载", L"停止下载", L"查看文件", L"删除任务"});
        }
        // Finished page: 查看文件 / 删除文件.
        auto* tabs = dynamic_cast<LeftTabPanel*>(FindParentTabPanel(page));
        REQUIRE(tabs);
        tabs->SetActivePage(tabs->GetPageIndex(page));
        page->ShowFinished(true);
        REQUIRE(page->RowCount() == 1);
        SelectRows(*page, {0});
        {
            CMenu menu;
            CMenu* popup = page->BuildRowMenu(menu);
            REQUIRE(popup);
            CHECK(MenuTexts(popup) == std::vector<CString>{L"查看文件", L"删除文件"});
        }
        bool shown = WhileMenuOpen(
            [&] {
                NMHDR click{page->GetDlgItem(IDC_PLAYBACK_DOWN_LIST)->m_hWnd, IDC_PLAYBACK_DOWN_LIST,
                            static_cast<UINT>(NM_RCLICK)};
                page->SendMessage(WM_NOTIFY, IDC_PLAYBACK_DOWN_LIST, reinterpret_cast<LPARAM>(&click));
            },
            [](HWND) { Screenshot("lxhf_download_list_menu"); });
        CHECK(shown);

        // A file another program holds open: the text, and the row stays with its file.
        DownloadJob* done = page->Tasks()->Finished().front().get();
        CString path(AnsiToWide(done->finalPath.c_str()));
        {
            platform::OwnedHandle held(
                ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
            REQUIRE(held.Get());
            DeleteAnswers answers;
            page->RunRowCommand(ID_DOWNLOAD_DELETE);
            REQUIRE(answers.told.size() == 1);
            CHECK(answers.told[0] == L" 删除本地文件时发生错误，文件可能正在被其他程序占用！");
            CHECK(page->RowCount() == 1);
            CHECK(::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES);
        }
        // The file gone behind the list's back: "查看文件" says so.
        REQUIRE(::DeleteFileW(path));
        {
            DeleteAnswers answers;
            page->RunRowCommand(ID_DOWNLOAD_VIEW);
            REQUIRE(answers.told.size() == 1);
            CHECK(answers.told[0] == L"文件已被删除");
        }
        // Deleted now: one confirmation, the row goes.
        SelectRows(*page, {0});
        {
            DeleteAnswers answers;
            page->RunRowCommand(ID_DOWNLOAD_DELETE);
            CHECK(answers.told.empty());
            CHECK(page->RowCount() == 0);
        }
    }
    GetSaveFolderSettings() = SaveFolderSettings{};
}

TEST_CASE("three finished downloads are listed in 已完成 in the session and the next; they open and delete") {
    // The page showed nothing: every custom-draw notice of its list, read as a row's click,
    // redrew the list, which drew again for ever (and no timer of the client ran meanwhile).
    playbacktest::RecordingServer recordings("testsrc");
    CString folder = playbacktest::DownloadsInto(recordings);
    std::vector<std::string> urls;
    for (const char* file : {"record1.mp4", "record2.mp4", "record3.mp4"})
        urls.push_back(recordings.server.BaseUrl() + "/recordings/" + file);
    {
        playbacktest::Stage<CLXHFPanel> stage;
        PlaybackDownloadPage* page = playbacktest::DownloadPageOf(*stage.panel);
        REQUIRE(page);
        REQUIRE(page->Tasks());
        playbacktest::ForgetDownloads(*page);
        auto* tabs = dynamic_cast<LeftTabPanel*>(FindParentTabPanel(page));
        REQUIRE(tabs);
        tabs->SetActivePage(tabs->GetPageIndex(page));
        HWND list = page->GetDlgItem(IDC_PLAYBACK_DOWN_LIST)->m_hWnd;
        // Painted once, the list stays painted. Checked before any pumping: with a redraw
        // without end, the pumping never ends either.
        auto paintsOnce = [&] {
            ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            return !::GetUpdateRect(list, nullptr, FALSE);
        };
        // The first two finish; the third stalls, is stopped, and later goes on.
        Json::Value stall;
        stall["recordingsStall"] = 4096;
        for (size_t i = 0; i < urls.size(); ++i) {
            if (i == 2) {
                REQUIRE(page->RowCount() == 2);
                REQUIRE(paintsOnce());
                REQUIRE(PumpUntil([&] { return page->Tasks()->Finished().size() == 2; }, playbacktest::kPlayMs));
                std::string body = Json::FastWriter().write(stall);
                recordings.server.Exchange("/__standin/state", &body);
            }
            NewDownload task;
            task.url = urls[i];
            task.name = "record" + std::to_string(i + 1) + ".mp4";
            task.fileType = "mp4";
            task.playStartTime = "2026-12-13 10:0" + std::to_string(i) + ":00";
            task.playEndTime = "2026-12-13 10:0" + std::to_string(i) + ":06";
            task.deviceNum = "34020000001320000001";
            REQUIRE(page->SendMessage(MSG_LXHF_DOWNLIST_ADD, 0, reinterpret_cast<LPARAM>(&task)) == 0);
        }
        page->ShowFinished(true);
        CHECK(page->RowCount() == 2);
        CHECK(paintsOnce());
        NMLVCUSTOMDRAW draw{};
        draw.nmcd.hdr = {list, IDC_PLAYBACK_DOWN_LIST, static_cast<UINT>(NM_CUSTOMDRAW)};
        draw.nmcd.dwDrawStage = CDDS_PREPAINT;
        page->SendMessage(WM_NOTIFY, IDC_PLAYBACK_DOWN_LIST, reinterpret_cast<LPARAM>(&draw));
        CHECK_FALSE(::GetUpdateRect(list, nullptr, FALSE));

        // The stalled one goes on and, finished, moves to this page at the next look.
        DownloadJob* third = page->Tasks()->FindRunning(urls[2]);
        REQUIRE(third);
        REQUIRE(PumpUntil([&] { return third->progress.load() > 0; }, playbacktest::kPlayMs));
        REQUIRE(page->Tasks()->Stop(third));
        REQUIRE(PumpUntil([&] { return !third->IsRunning(); }, playbacktest::kPlayMs));
        REQUIRE(recordings.server.Release());
        stall["recordingsStall"] = 0;
        std::string body = Json::FastWriter().write(stall);
        recordings.server.Exchange("/__standin/state", &body);
        REQUIRE(page->Tasks()->Start(third));
        REQUIRE(PumpUntil([&] { return page->RowCount() == 3; }, playbacktest::kPlayMs));
        CHECK(page->Tasks()->Running().empty());
        CHECK(third->progress.load() >= 100.0);
        ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Screenshot("lxhf_download_finished");
    }
    {
        // The next session reads them back into 已完成; the second opens in a window and the
        // third goes with its file.
        playbacktest::Stage<CLXHFPanel> stage;
        PlaybackDownloadPage* page = playbacktest::DownloadPageOf(*stage.panel);
        REQUIRE(page);
        REQUIRE(page->Tasks());
        CHECK(page->Tasks()->Finished().size() == 3);
        CHECK(page->Tasks()->Running().empty());
        page->ShowFinished(true);
        REQUIRE(page->RowCount() == 3);
        // The record list shows a span search's two recordings.
        PlaybackRecordList* records = stage.panel->RecordList();
        REQUIRE(records);
        {
            Receiver found;
            found.Result().SetCode("1");
            for (const char* file : {"found1.mp4", "found2.mp4"}) {
                auto* record = new VideoFileInfo;
                record->httpUri = recordings.server.BaseUrl() + "/recordings/" + file;
                record->playStartTime = "2026-12-13 09:00:00";
                record->playEndTime = "2026-12-13 09:00:06";
                found.AddItem(record);
            }
            RecordQuery query;
            query.key = "found";
            query.mode = 1;
            records->ShowQueryResult(found, query);
            found.ReleaseAll();
        }
        REQUIRE(records->RowCount() == 2);
        SelectRows(*page, {1});
        NMHDR open{page->GetDlgItem(IDC_PLAYBACK_DOWN_LIST)->m_hWnd, IDC_PLAYBACK_DOWN_LIST,
                   static_cast<UINT>(NM_DBLCLK)};
        page->SendMessage(WM_NOTIFY, IDC_PLAYBACK_DOWN_LIST, reinterpret_cast<LPARAM>(&open));
        CHECK(PumpUntil([&] {
            // Playing told on the UI thread: then a rate every 2 s.
            int w = stage.panel->FocusedWindow();
            const CString& name = stage.panel->Grid()->GetViewByIndex(w)->SecondName();
            return stage.panel->WindowPlays(w) && (name == L"视频播放中..." || name.Find(L"(kB/s)") > 0);
        }, playbacktest::kPlayMs));
        // The finished file plays on the ruler; the search's rows stay (they were replaced by
        // the file's one row, and the operator had to search again).
        CHECK(records->RowCount() == 2);
        CHECK(records->RowText(0, 0) == L"found1.mp4");
        CString third = folder + L"record3.mp4";
        REQUIRE(::GetFileAttributesW(third) != INVALID_FILE_ATTRIBUTES);
        SelectRows(*page, {2});
        {
            DeleteAnswers answers;
            page->RunRowCommand(ID_DOWNLOAD_DELETE);
            CHECK(answers.told.empty());
        }
        CHECK(page->RowCount() == 2);
        CHECK(::GetFileAttributesW(third) == INVALID_FILE_ATTRIBUTES);
        stage.panel->Command(kCmdStopAll, 0, 0);
        playbacktest::ForgetDownloads(*page);
    }
    GetSaveFolderSettings() = SaveFolderSettings{};
}
