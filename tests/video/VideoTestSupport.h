#pragma once
// Shared pieces of the player tests: a pane window, a message pump that waits for a
// condition, window captures, a recorder of owner callbacks and the stand-in servers.
#include "tests/support/Deadline.h"
#include "tests/video/StandinProcess.h"
#include "video/CAVPlayer.h"
#include "video/GridIds.h"

#include <windows.h>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace videotest {

constexpr UINT kMsgPlayerNotify = MSG_PLAYER_NOTIFY;
// Most waits here are on pictures and players' states (see the shared deadlines).
constexpr DWORD kDeadlineMs = testsupport::kVideoDeadlineMs;

// A visible top-level window standing in for a video pane; it records message 1124.
class TestPane {
public:
    TestPane(int x, int y, int width = 320, int height = 240);
    ~TestPane();
    HWND Hwnd() const { return m_hwnd; }
    std::vector<std::pair<WPARAM, LPARAM>> Notifications() const { return m_notifications; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND m_hwnd = nullptr;
    std::vector<std::pair<WPARAM, LPARAM>> m_notifications;
};

// Pumps this thread's messages until done() holds or timeoutMs passes; returns done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = kDeadlineMs);

// The window's pixels as BGRX rows.
std::vector<uint32_t> CaptureWindow(HWND hwnd);
// Writes the window's client pixels to <LUMARIS_SCREENSHOTS or a temporary folder>/<name>.png.
void SaveWindowShot(HWND hwnd, const char* name);

// Records every owner callback with the player's state at that moment. Declared before the
// player's guard: the player calls it from its own threads until it is deleted, and a recorder
// gone first took a stop callback into freed memory (a double free in test_video).
struct CallbackRecorder {
    struct Entry {
        int state;
        const char* which;
    };
    void Install(CAVPlayer* player);
    std::vector<Entry> Entries() const;
    std::vector<int> States() const;
    bool Saw(int state) const;
    size_t Count() const;

    mutable std::mutex lock;
    std::vector<Entry> entries;
};

// The stand-in cameras shared by the tests (cam1..cam4), started on first use.
int SharedCameraPort();
std::string CameraUrl(int port, const char* camera);
// The recording server with record1.mp4 (10 s), started on first use.
std::string RecordingUrl();
bool StartCameras(StandinProcess& process, const char* cameras);

// ffprobe's answer for one entry of a file's first video stream ("" when unreadable).
std::string Probe(const std::string& path, const char* entry);
double ProbeDuration(const std::string& path);

}  // namespace videotest
