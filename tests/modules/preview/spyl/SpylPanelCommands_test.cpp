// The panel's recording and snapshot-name commands as the device tree and other callers send
// them, on real windows against the stand-in's cameras.
#include <fstream>
#include <iterator>

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "resources/preview_res.h"
#include "tests/modules/preview/spyl/SpylPhoneStage.h"
#include "tests/modules/preview/spyl/SpylTreeStage.h"
#include "tests/support/TempDir.h"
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
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0); }, 30000));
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
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0); }, 30000));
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
