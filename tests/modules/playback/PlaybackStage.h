#pragma once
// The playback panels on real windows for the family tests: a panel inside a host window,
// LibVLC started once, short clips made with Debian's ffmpeg and bindings of local files.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <commctrl.h>

#include "common/TextConvert.h"
#include "modules/playback/PlaybackPanel.h"
#include "modules/playback/PlaybackPanes.h"
#include "platform/Path.h"
#include "shell/DownloadOwner.h"
#include "shell/LocalDatabase.h"
#include "shell/MainFrameHost.h"
#include "shell/SessionAccess.h"
#include "tests/support/Deadline.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "video/CAVPlayerVLC.h"
#include "video/PlaybackGridWnd.h"

namespace playbacktest {

constexpr DWORD kPlayMs = testsupport::kVideoDeadlineMs;

inline void EnsureVlc() {
    static const char* const args[] = {"-I", "dummy", "--ignore-config", "--no-audio", "--verbose=0"};
    REQUIRE(CAVPlayerVLC::InitPlay(5, args));
}

// An H.264 clip of the given seconds; its Windows path in the ANSI code page.
inline std::string MakeClip(const TempDir& dir, const char* name, const char* source, int seconds = 20) {
    CString path = dir.File(CString(AnsiToWide(name)));
    std::string unix = platform::UnixPath(path);
    std::string cmd = std::string("ffmpeg -loglevel error -y -f lavfi -i '") + source +
                      "=size=320x240:rate=25' -t " + std::to_string(seconds) +
                      " -c:v libx264 -preset ultrafast -pix_fmt yuv420p '" + unix + "'";
    REQUIRE(std::system(cmd.c_str()) == 0);
    return std::string(WideToAnsi(path));
}

inline RecordBindingRef LocalBinding(const std::string& path, const char* name) {
    auto binding = std::make_shared<RecordBinding>();
    binding->current.httpUri = path;
    binding->current.name = name;
    binding->hasCurrent = true;
    binding->servedFile = true;
    return binding;
}

// Non-empty files in folder (ending in "\\") whose names end with suffix.
inline int CountFiles(const CString& folder, LPCWSTR suffix) {
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(folder + L"*" + suffix, &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do {
        if (found.nFileSizeLow > 0) ++count;
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return count;
}

inline BOOL CALLBACK FindTreePage(HWND w, LPARAM out) {
    auto* found = dynamic_cast<PlaybackTreePage*>(CWnd::FromHandlePermanent(w));
    if (!found) return TRUE;
    *reinterpret_cast<PlaybackTreePage**>(out) = found;
    return FALSE;
}

// The device tree page of a panel's left tab panel, or null.
inline PlaybackTreePage* TreePageOf(PlaybackPanel& panel) {
    PlaybackTreePage* page = nullptr;
    ::EnumChildWindows(panel.m_hWnd, FindTreePage, reinterpret_cast<LPARAM>(&page));
    return page;
}

inline BOOL CALLBACK FindDownloadPage(HWND w, LPARAM out) {
    auto* found = dynamic_cast<PlaybackDownloadPage*>(CWnd::FromHandlePermanent(w));
    if (!found) return TRUE;
    *reinterpret_cast<PlaybackDownloadPage**>(out) = found;
    return FALSE;
}

// The download list page of a panel's left tab panel, or null.
inline PlaybackDownloadPage* DownloadPageOf(PlaybackPanel& panel) {
    PlaybackDownloadPage* page = nullptr;
    ::EnumChildWindows(panel.m_hWnd, FindDownloadPage, reinterpret_cast<LPARAM>(&page));
    return page;
}

// Removes every task of the page: the database is shared by the test programs' runs.
inline void ForgetDownloads(PlaybackDownloadPage& page) {
    DownloadTasks* tasks = page.Tasks();
    if (!tasks) return;
    while (!tasks->Running().empty()) tasks->Remove(tasks->Running().front().get(), false);
    while (!tasks->Finished().empty()) tasks->Remove(tasks->Finished().front().get(), false);
}

// Selects exactly these rows of a list view, as the operator's clicks would.
inline void SelectListRows(HWND list, const std::vector<int>& rows) {
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    for (int row : rows) {
        LVITEMW item{};
        item.stateMask = item.state = LVIS_SELECTED;
        ::SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    }
}

// Panel: CMTGLPanel or CLXHFPanel.
template <class Panel>
struct Stage {
    // The session's recording downloads, which playback's download list shows.
    DownloadOwner downloads{DownloadTable::Recordings, kLocalDatabaseFile, CurrentSession().userName, true};
    CWnd host;
    PlaybackPanel* panel = nullptr;
    Stage() {
        SetCurrentRecordingDownloads(&downloads);
        widgettest::EnsureSkin();
        EnsureVlc();
        REQUIRE(host.CreateEx(0, AfxRegisterWndClass(0), L"stage", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(0, 0, 1280, 800), nullptr, 0));
        panel = static_cast<PlaybackPanel*>(CreateModulePanel<Panel>(&host, 4006));
        REQUIRE(panel);
        panel->MoveWindow(0, 0, 1280, 800);
        widgettest::Pump();
        // The command bar's "4 分格" reaches the panel through the dispatcher's thread: a layout
        // change arriving after a test's first click would hide the tool bar it just showed.
        REQUIRE(testsupport::WaitUntil([&] { return panel->PlaybackGrid()->ViewCount() == 4; }));
    }
    ~Stage() {
        panel->DestroyWindow();
        delete panel;
        host.DestroyWindow();
        widgettest::Pump();
        SetCurrentRecordingDownloads(nullptr);
    }
    int State(int window) const {
        CAVPlayer* player = panel->PlayerOf(window);
        return player ? player->GetState() : -1;
    }
};

}  // namespace playbacktest
