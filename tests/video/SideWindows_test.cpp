// The grid's side windows on real windows: the snapshot viewer, the stream statistics of a
// playing camera and the command bar with a host that may refuse.
#include "video/CAVPlayerVLC.h"
#include "video/CImageFocusDlg.h"
#include "video/CVideoInfoDlg.h"
#include "video/CWatchCmdBar.h"
#include "video/VideoInfoRows.h"

#include "platform/Path.h"
#include "resources/video_tools_res.h"
#include "tests/support/Doctest.h"
#include "tests/video/VideoTestSupport.h"
#include "widgets/SkinTheme.h"

#include <cstdlib>
#include <sys/stat.h>

using namespace videotest;

namespace {

void EnsureSkinAndGdiplus() {
    static Gdiplus::GdiplusSession gdiplus;
    static bool loaded = false;
    if (!loaded) {
        const char* build = std::getenv("LUMARIS_BUILD");
        CString dir = platform::DosPath((std::string(build ? build : ".") + "/skin").c_str());
        loaded = LoadSkinTheme(dir + L"\\");
    }
    REQUIRE(gdiplus.Ok());
    REQUIRE(loaded);
}

void EnsureVlc() {
    static const char* const args[] = {"-I", "dummy", "--ignore-config", "--no-audio", "--verbose=0"};
    REQUIRE(CAVPlayerVLC::InitPlay(5, args));
}

struct PlayerGuard {   // gives the slot back on every path out of a test
    CAVPlayerVLC* player;
    ~PlayerGuard() { delete player; }
};

// A camera playing in a pane, for snapshots and statistics.
struct PlayingCamera {
    TestPane pane{0, 0, 320, 240};
    CAVPlayerVLC* player = nullptr;
    explicit PlayingCamera(const char* camera) {
        EnsureVlc();
        int port = SharedCameraPort();
        REQUIRE(port > 0);
        player = AllocPlayerVLC(pane.Hwnd(), nullptr);
        REQUIRE(player);
        REQUIRE(player->OpenLive(camera, CameraUrl(port, camera).c_str(), pane.Hwnd(), nullptr, true, 1, 0,
                                 kMsgPlayerNotify));
        REQUIRE(PumpUntil([&] { return player->PaintedFrames() > 5; }));
    }
    ~PlayingCamera() { delete player; }
};

long FileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

}  // namespace

// Wine's association sent pictures to its Internet Explorer, which drew an empty window here;
// the prefix has no picture viewer, and such a picture goes to the client's own.
TEST_CASE("a picture file opened for the operator shows in the snapshot viewer when no viewer is registered") {
    EnsureSkinAndGdiplus();
    const CString picture = platform::DosPath((videotest::SourceDir() + "/tests/data/video/gif/photo.jpg").c_str());
    HWND viewer = CImageFocusDlg::OpenPictureFile(picture, nullptr);
    REQUIRE(viewer);
    REQUIRE(CImageFocusDlg::Current());
    CHECK(CImageFocusDlg::Current()->m_hWnd == viewer);
    CHECK(CImageFocusDlg::Current()->PicturePath() == picture);
    CHECK(::IsWindowVisible(viewer));
    ::DestroyWindow(viewer);
    CHECK(CImageFocusDlg::Current() == nullptr);
}

TEST_CASE("the snapshot viewer shows a camera's snapshot, replaces it and saves BMP and JPEG") {
    EnsureSkinAndGdiplus();
    std::string dir = TempDir("snapshot_viewer");
    {
        PlayingCamera camera("cam1");
        REQUIRE(camera.player->Snapshot((dir + "/first.jpg").c_str(), 0, 0) == 0);
        uint32_t painted = camera.player->PaintedFrames();
        REQUIRE(PumpUntil([&] { return camera.player->PaintedFrames() > painted + 10; }));
        REQUIRE(camera.player->Snapshot((dir + "/second.png").c_str(), 0, 0) == 0);
    }
    TestPane owner(100, 100, 800, 600);
    CWnd* ownerWnd = CWnd::FromHandle(owner.Hwnd());

    CImageFocusDlg* first = CImageFocusDlg::ShowImageFocusDlg(platform::DosPath((dir + "/first.jpg").c_str()), ownerWnd);
    REQUIRE(first);
    CHECK(CImageFocusDlg::Current() == first);
    HWND firstWnd = first->GetSafeHwnd();
    CHECK(::IsWindowVisible(firstWnd));
    // The picture fills the window above the strip; the buttons sit in the strip.
    CRect client;
    first->GetClientRect(&client);
    CHECK(client.Width() == 320);
    CHECK(client.Height() == 260);
    CWnd* save = first->GetDlgItem(IDC_IMAGE_FOCUS_SAVE);
    REQUIRE(save);
    CRect saveRect;
    save->GetWindowRect(&saveRect);
    first->ScreenToClient(&saveRect);
    CHECK(saveRect.top >= client.bottom - 24);
    // Wine here offers no printer: the print button stays hidden.
    CHECK(::IsWindowVisible(first->GetDlgItem(IDC_IMAGE_FOCUS_PRINT)->GetSafeHwnd()) ==
          (CImageFocusDlg::PrintingAvailable() ? TRUE : FALSE));

    // A picture that cannot be read leaves the open viewer as it is.
    CHECK(CImageFocusDlg::ShowImageFocusDlg(platform::DosPath((dir + "/missing.png").c_str()), ownerWnd) == nullptr);
    CHECK(CImageFocusDlg::Current() == first);

    CImageFocusDlg* second = CImageFocusDlg::ShowImageFocusDlg(platform::DosPath((dir + "/second.png").c_str()), ownerWnd);
    REQUIRE(second);
    CHECK_FALSE(::IsWindow(firstWnd));
    CHECK(CImageFocusDlg::Current() == second);
    PumpUntil([] { return false; }, 300);
    SaveWindowShot(second->GetSafeHwnd(), "snapshot_viewer");

    std::vector<CString> reports;
    second->SetReporter([&](const CString& text) { reports.push_back(text); });
    struct Row {
        const char* chosen;
        video::SnapshotFormat format;
        const char* written;
        const char* fileSays;
        const char* identifySays;
    };
    // The viewer appended the extension to names that had it ("a.bmp.bmp").
    const Row rows[] = {
        {"plain", video::SnapshotFormat::Bmp, "plain.bmp", "PC bitmap", "BMP3"},
        {"named.bmp", video::SnapshotFormat::Bmp, "named.bmp", "PC bitmap", "BMP3"},
        {"plain", video::SnapshotFormat::Jpeg, "plain.jpeg", "JPEG image data", "JPEG"},
        {"named.jpg", video::SnapshotFormat::Jpeg, "named.jpg", "JPEG image data", "JPEG"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.chosen);
        CHECK(second->SaveAs(platform::DosPath((dir + "/" + row.chosen).c_str()), row.format));
        std::string path = dir + "/" + row.written;
        CHECK(RunAndRead({"/usr/bin/file", "-b", path}).find(row.fileSays) != std::string::npos);
        std::string identified = RunAndRead({"/usr/bin/identify", "-format", "%m %w %h", path});
        CHECK(identified == std::string(row.identifySays) + " 320 240");
    }
    CHECK(FileSize(dir + "/named.bmp.bmp") == -1);
    CHECK(FileSize(dir + "/named.jpg.jpeg") == -1);
    CHECK(reports.empty());

    // Saving into a folder that does not exist said nothing; now it fails and says so.
    CHECK_FALSE(second->SaveAs(platform::DosPath((dir + "/no/such/folder/x").c_str()), video::SnapshotFormat::Bmp));
    CHECK(reports.size() == 1);

    // Esc closes the viewer and clears the process-wide pointer.
    HWND secondWnd = second->GetSafeHwnd();
    ::SendMessageW(secondWnd, WM_COMMAND, IDCANCEL, 0);
    CHECK_FALSE(::IsWindow(secondWnd));
    CHECK(CImageFocusDlg::Current() == nullptr);
}

TEST_CASE("the statistics dialog shows a playing camera's counters in KiB and kb/s and refreshes") {
    EnsureSkinAndGdiplus();
    PlayingCamera camera("cam2");
    // Let the counters grow past their first second.
    uint32_t painted = camera.player->PaintedFrames();
    REQUIRE(PumpUntil([&] { return camera.player->PaintedFrames() > painted + 30; }));

    CVideoInfoDlg dlg(camera.player);
    REQUIRE(dlg.Create(IDD_VIDEO_INFO, nullptr));
    dlg.ShowWindow(SW_SHOW);
    const auto& rows = video::VideoInfoRows();
    REQUIRE(dlg.RowCount() == int(rows.size()));
    CString title;
    dlg.GetDlgItemText(IDC_VIDEO_INFO_TITLE, title);
    CHECK(title == L"cam2");

    auto value = [&](int row) { return _wtof(dlg.ValueText(row).GetString()); };
    const int decodedVideo = 5, readKiB = 9, inputKbps = 10, demuxKiB = 11;
    CHECK(value(decodedVideo) > 0);
    // The stand-in camera sends a few hundred kb/s: raw bytes/µs would show well under 1,
    // raw bytes would show a thousand times the KiB.
    CAPTURE(dlg.ValueText(readKiB).GetString());
    CAPTURE(dlg.ValueText(inputKbps).GetString());
    CHECK(value(readKiB) > 0);
    CHECK(value(demuxKiB) > 0);
    CHECK(value(inputKbps) > 10);
    CHECK(value(inputKbps) < 100000);
    // KiB agrees with the player's own byte count read now (within a second's growth).
    AVStats now = {};
    PumpUntil([] { return false; }, 1100);
    camera.player->GetStats(true, nullptr, nullptr, &now);
    CHECK(value(readKiB) <= double(now.readBytes) / 1024 + 1);
    CHECK(value(readKiB) > double(now.readBytes) / 1024 / 4);

    // The refresh timer writes newer counters.
    double before = value(decodedVideo);
    REQUIRE(PumpUntil([&] { return value(decodedVideo) > before; }));
    SaveWindowShot(dlg.GetSafeHwnd(), "video_info_dialog");
    dlg.DestroyWindow();
}

namespace {
struct HostRecord {
    std::vector<int> codes;
    int refuseCode = -1;
};
int RecordingHost(void* userData, int code) {
    auto* host = static_cast<HostRecord*>(userData);
    host->codes.push_back(code);
    return code == host->refuseCode ? 1 : 0;
}
}  // namespace

TEST_CASE("the command bar keeps its selection when the host refuses and Ctrl keys post its ids") {
    EnsureSkinAndGdiplus();
    TestPane view(0, 300, 900, 60);
    HostRecord host;
    CWatchCmdBar bar(video::kCmdBarModePreview, &RecordingHost, &host);
    REQUIRE(bar.CreateBar(CWnd::FromHandle(view.Hwnd())));
    bar.MoveWindow(0, 0, 900, 40);
    bar.ShowWindow(SW_SHOW);
    // It pressed its 1-window button itself.
    REQUIRE(host.codes == std::vector<int>{2});
    CHECK(bar.SelectedButton() == IDC_CMDBAR_GRID1);
    CHECK(bar.Button(IDC_CMDBAR_GRID1)->m_selected);
    CHECK(::IsWindowVisible(bar.Button(IDC_CMDBAR_FULL)->GetSafeHwnd()));

    struct Row {
        UINT key;        // a Ctrl key, or 0 to click `id`
        UINT id;
        int refuse;
        int heard;       // the host's code, -1 none
        UINT selected;
    };
    const Row rows[] = {
        {0, IDC_CMDBAR_GRID4, 3, 3, IDC_CMDBAR_GRID1},      // refused: the old selection stays
        {'4', IDC_CMDBAR_GRID4, -1, 3, IDC_CMDBAR_GRID4},
        {'1', IDC_CMDBAR_GRID1, -1, 2, IDC_CMDBAR_GRID1},
        {'6', IDC_CMDBAR_GRID6, 4, 4, IDC_CMDBAR_GRID1},
        {'D', IDC_CMDBAR_SPLIT, -1, 11, IDC_CMDBAR_GRID1},
        {'F', IDC_CMDBAR_FULL, -1, 12, IDC_CMDBAR_GRID1},
        {'Q', IDC_CMDBAR_CLOSE, -1, 24, IDC_CMDBAR_GRID1},
        {'T', IDC_CMDBAR_CLOSE_ALL, -1, 35, IDC_CMDBAR_GRID1},
        {'N', IDC_CMDBAR_HIDDEN_N, -1, -1, IDC_CMDBAR_GRID1},   // posted, and nothing happens
        {'R', IDC_CMDBAR_HIDDEN_R, -1, -1, IDC_CMDBAR_GRID1},
        {0, IDC_CMDBAR_GRID16, -1, 10, IDC_CMDBAR_GRID16},
    };
    for (const Row& row : rows) {
        CAPTURE(row.key);
        CAPTURE(row.id);
        host.codes.clear();
        host.refuseCode = row.refuse;
        if (row.key) {
            bar.OnCtrlKey(row.key);
            MSG msg;
            REQUIRE(::PeekMessageW(&msg, bar.GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
            CHECK(LOWORD(msg.wParam) == row.id);
        } else {
            ::SendMessageW(bar.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(row.id, BN_CLICKED),
                           (LPARAM)bar.Button(row.id)->GetSafeHwnd());
        }
        PumpUntil([&] { return false; }, 50);
        if (row.heard < 0)
            CHECK(host.codes.empty());
        else
            CHECK(host.codes == std::vector<int>{row.heard});
        CHECK(bar.SelectedButton() == row.selected);
        CHECK(bar.Button(row.selected)->m_selected);
    }
    CHECK_FALSE(bar.Button(IDC_CMDBAR_GRID1)->m_selected);
    SaveWindowShot(bar.GetSafeHwnd(), "watch_cmd_bar");
    bar.DestroyWindow();
}
