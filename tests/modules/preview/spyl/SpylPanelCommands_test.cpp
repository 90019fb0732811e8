// The panel's recording and snapshot-name commands as the device tree and other callers send
// them, on real windows against the stand-in's cameras.
#include <atomic>
#include <fstream>
#include <iterator>

#include "common/FileHelpers.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "modules/preview/PlayerBinding.h"
#include "modules/preview/SpylIds.h"
#include "resources/preview_res.h"
#include "api/Receiver.h"
#include "shell/AppQueries.h"
#include "shell/DeviceNodeAction.h"
#include "shell/LocalDatabase.h"
#include "shell/SessionState.h"
#include "sqlite/CDbSQLite.h"
#include "sqlite/CSqlStatement.h"
#include "tests/modules/preview/spyl/SpylPhoneStage.h"
#include "tests/modules/preview/spyl/SpylTreeStage.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/WindowTestKit.h"
#include "video/CImageFocusDlg.h"
#include "widgets/CommonDialogs.h"

using namespace widgettest;

namespace {

// The save folders answer without asking, into the test's folder; the process's own again after.
struct SaveFoldersIn {
    explicit SaveFoldersIn(const CString& folder) {
        SaveFolderSettings& s = GetSaveFolderSettings();
        saved = s;
        for (int kind = 0; kind < 3; ++kind) {
            lstrcpynW(s.folders[kind], folder + L"\\", 260);
            s.dontAsk[kind] = 1;
        }
    }
    ~SaveFoldersIn() { GetSaveFolderSettings() = saved; }
    SaveFolderSettings saved;
};

int FilesIn(const CString& folder, const wchar_t* pattern) {
    int n = 0;
    CFileFind find;
    BOOL more = find.FindFile(folder + L"\\" + pattern);
    while (more) {
        more = find.FindNextFile();
        if (!find.IsDirectory() && find.GetLength() > 0)
            ++n;
    }
    return n;
}

std::string RunLogText() {
    std::ifstream in("log/appRun.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TreeCommand(CSPYLDlgLeft_Equipment* page, const char* device, UINT id) {
    REQUIRE(PumpUntil([&] { return page->FindDeviceItem(device) != nullptr; }, 20000));
    page->Tree().SelectItem(page->FindDeviceItem(device));
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

}  // namespace

TEST_CASE("the device tree records the window that shows its camera, not the selected one") {
    REQUIRE(OpenRunLog());
    TempDir dir;
    SaveFoldersIn folders(dir.Path());
    TreeSession session;
    Fixture f([&](Fixture& x) { session.Load(x); });
    SpylPanelTest t(*f.panel);
    REQUIRE(f.panel->MainView().SendCommand(3, 0, 0, nullptr) == -1);   // four windows
    CSPYLDlgLeft_Equipment* page = EquipmentPage(f.panel->m_hWnd);
    REQUIRE(page);
    t.Select(0);
    TreeCommand(page, kCam1, IDM_TREE_PLAY);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0); }, kPlayMs));
    // A new record for the camera (code 15 with its key) is what its window shows from now on,
    // still on the address its stream came from. It used to rename the window only.
    std::string address = CarriedAddress(*t.Binding(0)->device);
    DeviceInfo renamed = *t.Binding(0)->device;
    renamed.name = "gate renamed";
    renamed.isSupportPtz = renamed.isSupportPtz ? 0 : 1;
    SetCarriedAddress(renamed, "");
    REQUIRE(f.panel->MainView().SendCommand(CMD_SPYL_DEVICE_NAME, reinterpret_cast<UINT_PTR>(&renamed),
                                            static_cast<LPARAM>(renamed.deviceId), nullptr) == 0);
    REQUIRE(t.Binding(0)->device);
    const DeviceInfo& shown = *t.Binding(0)->device;
    CHECK(shown.name == "gate renamed");
    CHECK(shown.isSupportPtz == renamed.isSupportPtz);
    CHECK(CarriedAddress(shown) == address);
    CHECK(PanePlaying(t, 0));
    t.Select(1);   // an empty window is selected: the recording still goes to window 0
    BoxCloser closer;
    TreeCommand(page, kCam1, IDM_TREE_RECORD_ON);
    REQUIRE(PumpUntil([&] { return closer.seen.size() == 1; }, 10000));
    CHECK(closer.seen[0] == L"前端录像启动成功");
    CHECK(t.Binding(0)->player->IsRecording(true));
    Screenshot("spyl_tree_recording");
    TreeCommand(page, kCam1, IDM_TREE_RECORD_OFF);
    REQUIRE(PumpUntil([&] { return closer.seen.size() == 2; }, 10000));
    CHECK(closer.seen[1] == L"前端录像已停止");
    CHECK_FALSE(t.Binding(0)->player->IsRecording(true));
    CHECK(PumpUntil([&] { return FilesIn(dir.Path(), L"*.mp4") == 1; }, 10000));
    // A camera that no window shows has nothing to record, and says nothing.
    TreeCommand(page, kCam2, IDM_TREE_RECORD_ON);
    Pump();
    CHECK(closer.seen.size() == 2);
    CHECK(FilesIn(dir.Path(), L"*.mp4") == 1);

    // A left drag's notice from the tree is only noted; its drop plays (the drag-done notice).
    NMHDR drag = {page->Tree().m_hWnd, static_cast<UINT_PTR>(page->Tree().GetDlgCtrlID()),
                  static_cast<UINT>(kTreeLeftDragNotice)};
    page->SendMessage(WM_NOTIFY, drag.idFrom, reinterpret_cast<LPARAM>(&drag));
    CHECK(RunLogText().find("OnTreeLDrag") != std::string::npos);
    CHECK(closer.seen.size() == 2);
}

TEST_CASE("snapshot name without a picture; the still picture's viewer comes and goes with the panel") {
    TempDir dir;
    SaveFoldersIn folders(dir.Path());
    Fixture f;
    SpylPanelTest t(*f.panel);
    REQUIRE(f.panel->MainView().SendCommand(3, 0, 0, nullptr) == -1);
    t.Select(0);
    REQUIRE(f.Play(Camera(kCam1, L"东街口大门"), nullptr) == 0);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0); }, kPlayMs));
    t.Select(0);   // the play moved the selection on
    char buffer[kCommandBarBufferBytes] = {};
    auto bufferArg = reinterpret_cast<UINT_PTR>(buffer);
    REQUIRE(f.panel->MainView().SendCommand(CMD_SPYL_SNAPSHOT_PATH, bufferArg, 0, nullptr) == 0);
    CString path = Utf8ToWide(buffer);
    CAPTURE(std::string(buffer));
    CHECK(path.Find(dir.Path() + L"\\东街口大门_") == 0);
    CHECK(path.Right(4) == L".jpg");
    Pump();
    CHECK(FilesIn(dir.Path(), L"*") == 0);
    // A window without a playing camera names nothing.
    t.Select(2);
    char untouched[kCommandBarBufferBytes] = {};
    CHECK(f.panel->MainView().SendCommand(CMD_SPYL_SNAPSHOT_PATH, reinterpret_cast<UINT_PTR>(untouched), 0, nullptr) == -1);
    CHECK(untouched[0] == 0);

    // A still picture opens the viewer, which hides and shows again with the panel (it stayed).
    t.Select(0);
    REQUIRE(f.panel->MainView().SendCommand(CMD_SPYL_FREEZE, 0, 0, nullptr) == 0);
    REQUIRE(PumpUntil([] { return CImageFocusDlg::Current() != nullptr; }, 10000));
    HWND viewer = CImageFocusDlg::Current()->m_hWnd;
    CHECK(::IsWindowVisible(viewer));
    f.panel->ShowWindow(SW_HIDE);
    CHECK_FALSE(::IsWindowVisible(viewer));
    f.panel->ShowWindow(SW_SHOW);
    CHECK(::IsWindowVisible(viewer));
    ::DestroyWindow(viewer);
}

// The boxes said only "抓图失败" and the like: why it failed was lost on the way.
TEST_CASE("a snapshot, still picture or recording that fails says why, as the player's error record gives it") {
    TempDir dir;
    SaveFoldersIn folders(dir.Path() + L"\\gone");   // no such folder: nothing can be made in it
    Fixture f;
    SpylPanelTest t(*f.panel);
    REQUIRE(f.Play(Camera(kCam1, L"东街口大门"), nullptr) == 0);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0); }, kPlayMs));
    t.Select(0);
    // The still picture's file is where a folder of that name stands.
    REQUIRE(CreateDirectoryPath(".\\cache\\tmp"));
    const CString still = CString(L".\\cache\\tmp\\") + Utf8ToWide(kCam1) + L".jpg";
    ::DeleteFileW(still);   // an earlier still picture of the camera, which would be written over
    REQUIRE((::CreateDirectoryW(still, nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS));
    struct Row {
        int command;
        const wchar_t* caption;
        const wchar_t* text;   // how the text starts
    };
    const Row rows[] = {
        {CMD_SPYL_SNAPSHOT, L"抓图失败", L"snapshot: cannot create the picture file ("},
        {CMD_SPYL_FREEZE, L"画面定格失败", L"snapshot: cannot create the picture file ("},
        {CMD_SPYL_RECORD, L"前端录像启动失败", L"recording: cannot create the recording file ("},
    };
    for (const Row& row : rows) {
        CAPTURE(row.command);
        BoxCloser closer;
        closer.emptyToo = true;   // a box without the reason must fail here, not wait for ever
        CHECK(f.panel->MainView().SendCommand(row.command, 0, 0, nullptr) == -1);
        REQUIRE(closer.seen.size() == 1);
        CAPTURE(std::string(WideToUtf8(closer.seen[0])));
        CHECK(closer.captions[0] == row.caption);
        CHECK(closer.seen[0].Find(row.text) == 0);
    }
    ::RemoveDirectoryW(still);
    CHECK(FilesIn(dir.Path(), L"*") == 0);
}

namespace {

// The session's user-view writer on a real local database, as the application installs it.
struct UserViewsIn {
    explicit UserViewsIn(const CString& file) {
        REQUIRE(db.Open(file));
        REQUIRE(local.CreateUserInfoTable());
        REQUIRE(local.CreateTables());
        InstallUserViewWriter([this](int devId, const CString& name, const CString& devnum, const CString& distnum) {
            return local.AddUserView(L"operator", devId, name, devnum, distnum);
        });
    }
    ~UserViewsIn() { InstallUserViewWriter(nullptr); }
    std::vector<CString> Rows() {
        std::vector<CString> rows;
        std::unique_ptr<CSqlStatement> select(db.Statement(L"SELECT devId, name, devnum, distnum, account FROM userView"));
        while (select->NextRow()) {
            // Each column read is its own copy: the statement reuses its text buffer.
            CString row;
            row.Format(L"%d", select->ColumnInt(0));
            for (int column = 1; column <= 4; ++column)
                row += L"|" + CString(select->ColumnText(column));
            rows.push_back(row);
        }
        return rows;
    }
    CDbSQLite db;
    LocalDatabase local{db};
};

}  // namespace

TEST_CASE("the tree menu adds a camera to the operator's user views once, after asking") {
    TempDir folder;
    UserViewsIn views(folder.File(L"lumaris.db"));
    TreeSession session;
    {
        Fixture f([&](Fixture& x) { session.Load(x); });
        CSPYLDlgLeft_Equipment* page = EquipmentPage(f.panel->m_hWnd);
        REQUIRE(page);
        REQUIRE(PumpUntil([&] { return page->FindDeviceItem(kCam2) != nullptr; }, 20000));
        HTREEITEM item = page->FindDeviceItem(kCam2);
        page->Tree().SelectItem(item);
        CString question = L"是否加入到用户视图[" + page->Tree().GetItemText(item) + L"]";
        const DeviceInfo* device = page->Tree().NodeData(item)->As<DeviceInfo>();
        REQUIRE(device);
        CString row;
        row.Format(L"%d|%s|%s|%s|operator", device->deviceId, AnsiToCString(device->name).GetString(),
                   AnsiToCString(device->value).GetString(), AnsiToCString(device->districtValue).GetString());
        {
            BoxCloser no(IDCANCEL);
            page->SendMessage(WM_COMMAND, MAKEWPARAM(IDM_TREE_USER_VIEW, 0), 0);
            CHECK(no.seen == std::vector<CString>{question});
        }
        CHECK(views.Rows().empty());
        for (int round = 0; round < 2; ++round) {
            BoxCloser yes;
            page->SendMessage(WM_COMMAND, MAKEWPARAM(IDM_TREE_USER_VIEW, 0), 0);
            CHECK(yes.seen == std::vector<CString>{question});
        }
        std::vector<CString> rows = views.Rows();
        std::string wanted(WideToUtf8(row));
        CAPTURE(wanted);
        CHECK(rows.size() == 1);
        for (const CString& r : rows) CHECK(std::string(WideToUtf8(r)) == wanted);
    }
}

TEST_CASE("the hand-over to recording playback finds a device's recent recordings by the device") {
    TreeSession session;
    Fixture f([&](Fixture& x) { session.Load(x); });
    CSPYLDlgLeft_Equipment* page = EquipmentPage(f.panel->m_hWnd);
    REQUIRE(page);
    REQUIRE(PumpUntil([&] { return page->FindDeviceItem(kCam1) != nullptr; }, 20000));
    page->Tree().SelectItem(page->FindDeviceItem(kCam1));
    {
        BoxCloser box;
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDM_TREE_PLAYBACK, 0), 0);
        CHECK(box.seen == std::vector<CString>{L"没有最近一天的录像数据"});
    }
    // Copies what it is told while it is told: the holder's device and action are its own.
    struct Listener : Receiver {
        void Notify(int) override {
            if (const DeviceInfo* node = Entity<DeviceInfo>()) device = node->value;
            if (const int* extra = GetExtra()) action = *extra;
            told = true;
        }
        std::string device;
        int action = -1;
        std::atomic<bool> told{false};
    } handedOver;                                  // where recording playback's tree listens
    session.caches->m_activeDeviceNode->AddListener(&handedOver);

    // Recordings of the last hour, searched up to now (never cached) or not searched at all:
    // the hand-over asks the platform for the last day (it refused such a camera).
    auto recordings = [](const char* folder) {
        std::string state = std::string(R"({"recordingsDir": ")") + folder + "\"}";
        apitest::Server().Exchange("/__standin/state", &state);
    };
    recordings("/nonexistent-recordings");
    {
        BoxCloser box;
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDM_TREE_PLAYBACK, 0), 0);
        CHECK(box.seen.empty());
    }
    REQUIRE(PumpUntil([&] { return handedOver.told.load(); }, 20000));
    CHECK(handedOver.device == kCam1);
    CHECK(handedOver.action == kNodeToPlayback);
    handedOver.told = false;
    // Playback's search of the camera counts its last day again: the hand-over's count answers.
    int counted = apitest::Server().CountRequests("/api/dict/storageFindVideorecord");
    CHECK(session.caches->CountRecordsLastDay(kCam1) > 0);
    CHECK(apitest::Server().CountRequests("/api/dict/storageFindVideorecord") == counted);
    recordings("");

    // A span search of the camera in recording playback left its list in the cache, under the
    // search's own key: the hand-over asks by the camera's number and used to find nothing.
    RecordQuery search;
    search.device.value = kCam1;
    search.startTime = "2026-12-09 00:00:00";
    search.endTime = "2026-12-10 00:00:00";
    search.key = "a span of the ninth";
    session.caches->CacheRecordList(search, std::vector<VideoFileInfo>(2));
    int queries = apitest::Server().CountRequests("/api/dict/storageFindVideorecord");
    {
        BoxCloser box;
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDM_TREE_PLAYBACK, 0), 0);
        CHECK(box.seen.empty());
    }
    CHECK(apitest::Server().CountRequests("/api/dict/storageFindVideorecord") == queries);   // the cache first
    REQUIRE(PumpUntil([&] { return handedOver.told.load(); }, 20000));
    CHECK(handedOver.device == kCam1);
    CHECK(handedOver.action == kNodeToPlayback);
    session.caches->m_activeDeviceNode->Detach(&handedOver);
}

TEST_CASE("the tree menu opens at every right click while three cameras play") {
    TreeSession session;
    Fixture f([&](Fixture& x) { session.Load(x); });
    SpylPanelTest t(*f.panel);
    CSPYLDlgLeft_Equipment* page = EquipmentPage(f.panel->m_hWnd);
    REQUIRE(page);
    const DeviceInfo cams[] = {Camera(kCam1, L"东街口大门"), Camera(kCam2, L"南后街口"),
                               Camera("34020000001320000005", L"衣锦坊")};
    REQUIRE(f.panel->MainView().SendCommand(3, 0, 0, nullptr) == -1);   // four windows
    for (int window = 0; window < 3; ++window) {
        t.Select(window);
        REQUIRE(f.Play(cams[window], nullptr) == 0);
    }
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0) && PanePlaying(t, 1) && PanePlaying(t, 2); }, kPlayMs));
    REQUIRE(PumpUntil([&] { return page->FindDeviceItem(kCam2) != nullptr; }, 20000));
    CTreeCtrl& tree = page->Tree();
    tree.EnsureVisible(page->FindDeviceItem(kCam2));
    CRect row;
    REQUIRE(tree.GetItemRect(page->FindDeviceItem(kCam2), &row, TRUE));
    const LPARAM at = MAKELPARAM(row.CenterPoint().x, row.CenterPoint().y);
    CPoint screen = row.CenterPoint();
    tree.ClientToScreen(&screen);
    DWORD slowest = 0;
    int opened = 0;
    for (int i = 0; i < 50; ++i) {
        // A right click as the mouse gives it: the tree tracks the button, then tells NM_RCLICK,
        // and the page finds the row under the cursor.
        ::SetCursorPos(screen.x, screen.y);
        bool seen = false;
        DWORD clicked = ::GetTickCount();
        DWORD took = 0;
        WhileMenuOpen(
            [&] {
                tree.PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
                tree.PostMessage(WM_RBUTTONUP, 0, at);
                PumpUntil([&] { return seen; }, 20000);
            },
            [&](HWND) {
                seen = true;
                took = ::GetTickCount() - clicked;
            });
        if (seen) ++opened;
        slowest = std::max(slowest, took);
    }
    MESSAGE("the slowest of 50 tree menus with three streams playing appeared after " << slowest << " ms");
    CHECK(opened == 50);
    CHECK(page->Tree().GetSelectedItem() == page->FindDeviceItem(kCam2));
}
