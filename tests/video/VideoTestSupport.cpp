/*
 * Gives player tests a window to draw in, a way to capture it, a log of player callbacks and
 * servers to play from. A test points a player at a shared server's URL, installs a
 * CallbackRecorder and pumps messages until the state it waits for appears. The shared servers
 * start on first use and live in globals; a doctest listener ends them and the players' libraries
 * after the last test. Probe and ProbeDuration inspect media files through ffprobe.
 */
#include "tests/video/VideoTestSupport.h"
#include "tests/support/Deadline.h"

#include "media/ImageWriter.h"
#include "tests/support/Doctest.h"
#include "video/CAVPlayerPLIX.h"
#include "video/CAVPlayerVLC.h"

#include <cstdlib>
#include <cstring>

namespace videotest {

namespace {
const wchar_t kPaneClass[] = L"VideoTestPane";
}

TestPane::TestPane(int x, int y, int width, int height) {
    static bool registered = false;
    // The window class is registered once per process; if that fails, the next pane tries again.
    if (!registered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &TestPane::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kPaneClass;
        wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
        registered = RegisterClassW(&wc) != 0;
    }
    m_hwnd = CreateWindowExW(0, kPaneClass, L"pane", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr,
                             nullptr, GetModuleHandleW(nullptr), this);
    // Messages sent during CreateWindowExW arrive before this pointer is set, so Proc has to cope
    // with a null self. The window keeps this object's address, so the pane must stay where it is.
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, (LONG_PTR)this);
    UpdateWindow(m_hwnd);
}

TestPane::~TestPane() {
    if (m_hwnd)
        DestroyWindow(m_hwnd);
}

// Runs on the thread that created the window, which is why m_notifications has no lock. Posted
// notifications show up only while that thread pumps messages.
LRESULT CALLBACK TestPane::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = (TestPane*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    if (msg == kMsgPlayerNotify && self) {
        self->m_notifications.push_back({wp, lp});
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    return testsupport::WaitUntil(done, timeoutMs);
}

std::vector<uint32_t> CaptureWindow(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    int w = rc.right, h = rc.bottom;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height makes the bitmap top-down, so the first pixel is the top left one. At 32
    // bits per pixel the rows have no padding and can be copied as one block.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, dib);
    HDC src = GetDC(hwnd);
    BitBlt(mem, 0, 0, w, h, src, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, src);
    // GDI may batch drawing calls; the flush completes the BitBlt before the bits are read
    // directly.
    GdiFlush();
    std::vector<uint32_t> pixels((uint32_t*)bits, (uint32_t*)bits + size_t(w) * h);
    // The bitmap must leave the device context before it can be deleted. Deleting it frees bits,
    // so the pixels were copied first.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(dib);
    ReleaseDC(nullptr, screen);
    return pixels;
}

void SaveWindowShot(HWND hwnd, const char* name) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    media::FramePixels out;
    out.width = rc.right;
    out.height = rc.bottom;
    std::vector<uint32_t> pixels = CaptureWindow(hwnd);
    // Four bytes per pixel: a 320 x 240 pane gives 76,800 pixels and 307,200 bytes.
    out.bits.resize(pixels.size() * 4);
    memcpy(out.bits.data(), pixels.data(), out.bits.size());
    const char* dir = std::getenv("LUMARIS_SCREENSHOTS");
    static const std::string folder = dir ? std::string(dir) : TempDir("window_shots");   // emptied once a run
    std::string path = folder + "/" + name + ".png";
    std::string error;
    // A failed write is only reported as a message; it does not fail the test.
    if (!media::WriteImageFile(path, out, out.width, out.height, &error))
        MESSAGE("screenshot not written: " << error);
    else
        MESSAGE("screenshot: " << path);
}

void CallbackRecorder::Install(CAVPlayer* player) {
    // The callbacks find the recorder through m_userData, so it is set before any slot and must
    // not be changed while they are installed.
    player->m_userData = this;
// Each slot logs the state the player reports at that moment with a fixed label. The lock is
// needed because players call from their own threads; the labels are literals, so entries can keep
// bare pointers.
#define RECORD(slot, label)                                                                  \
    player->slot = [](CAVPlayer* p, bool, void*) {                                           \
        auto* self = static_cast<CallbackRecorder*>(p->m_userData);                          \
        std::lock_guard<std::mutex> guard(self->lock);                                       \
        self->entries.push_back({p->GetState(), label});                                     \
    }
    RECORD(OnConnecting, "connecting");
    RECORD(OnPlaying, "playing");
    RECORD(OnTimeChanged, "time");
    RECORD(OnEnd, "end");
    RECORD(OnStop, "stop");
    RECORD(OnPause, "pause");
    RECORD(OnFailure, "failure");
#undef RECORD
}

// Returns a copy, so callers can walk it while the player goes on adding entries.
std::vector<CallbackRecorder::Entry> CallbackRecorder::Entries() const {
    std::lock_guard<std::mutex> guard(lock);
    return entries;
}

// Position reports are dropped to leave the sequence of real state changes. The lock is taken
// inside Entries(); locking here as well would deadlock, as std::mutex is not recursive.
std::vector<int> CallbackRecorder::States() const {
    std::vector<int> states;
    for (const Entry& e : Entries())
        if (e.state != E_AV_State_Position)
            states.push_back(e.state);
    return states;
}

// Searches the filtered list, so asking for E_AV_State_Position gives false.
bool CallbackRecorder::Saw(int state) const {
    for (int s : States())
        if (s == state)
            return true;
    return false;
}

// Counts position reports too, so it can exceed States().size().
size_t CallbackRecorder::Count() const {
    std::lock_guard<std::mutex> guard(lock);
    return entries.size();
}

bool StartCameras(StandinProcess& process, const char* cameras) {
    return process.Start({"/usr/bin/python3", SourceDir() + "/tools/cameras/rtsp_cameras.py", "--cameras", cameras,
                          "--exit-with-parent"});
}

namespace {

// Shared servers live until the test run ends; the listener below ends them.
StandinProcess* g_cameras = nullptr;
StandinProcess* g_recordings = nullptr;

// After the last test: end the shared servers and LibVLC. Under Wine a process whose native
// LibVLC threads still run at exit is killed instead of exiting with its result.
struct RunEnd : doctest::IReporter {
    explicit RunEnd(const doctest::ContextOptions&) {}
    // IReporter's methods are pure virtual, so the events of no interest here need empty bodies.
    void report_query(const doctest::QueryData&) override {}
    void test_run_start() override {}
    void test_run_end(const doctest::TestRunStats&) override {
        // The destructor kills and reaps the server; a server that no test used is null, which
        // delete accepts.
        delete g_cameras;
        delete g_recordings;
        g_cameras = g_recordings = nullptr;
        CAVPlayerVLC::ShutdownPlay();
        CAVPlayerPLIX::ShutdownPlay();
    }
    void test_case_start(const doctest::TestCaseData&) override {}
    void test_case_reenter(const doctest::TestCaseData&) override {}
    void test_case_end(const doctest::CurrentTestCaseStats&) override {}
    void test_case_exception(const doctest::TestCaseException&) override {}
    void subcase_start(const doctest::SubcaseSignature&) override {}
    void subcase_end() override {}
    void log_assert(const doctest::AssertData&) override {}
    void log_message(const doctest::MessageData&) override {}
    void test_case_skipped(const doctest::TestCaseData&) override {}
};
// doctest runs a listener next to whichever reporter is chosen, so this cleanup does not depend on
// the command line.
REGISTER_LISTENER("video-run-end", 1, RunEnd);

}  // namespace

int SharedCameraPort() {
    if (!g_cameras) {
        g_cameras = new StandinProcess();
        // The object stays in g_cameras even after a failed start, so later calls do not try
        // again.
        if (!StartCameras(*g_cameras, "cam1,cam2,cam3,cam4"))
            return 0;
    }
    return g_cameras->Port();
}

std::string CameraUrl(int port, const char* camera) {
    return "rtsp://127.0.0.1:" + std::to_string(port) + "/" + camera;
}

std::string RecordingUrl() {
    static std::string url;
    if (!g_recordings) {
        std::string dir = TempDir("recordings");
        // Returns only when the script has ended, so its files are in place before the server
        // starts.
        RunAndRead({"/bin/bash", SourceDir() + "/tools/cameras/make_media.sh", dir, "10"});
        g_recordings = new StandinProcess();
        // If the server does not start, url stays empty and every later call returns that empty
        // string.
        if (g_recordings->Start({"/usr/bin/python3", SourceDir() + "/tools/cameras/http_recordings.py", "--root", dir,
                                 "--exit-with-parent"}))
            url = "http://127.0.0.1:" + std::to_string(g_recordings->Port()) + "/record1.mp4";
    }
    return url;
}

std::string Probe(const std::string& path, const char* entry) {
    // The nw and nk options drop the section lines and the key, leaving the bare value; the loop
    // below strips its line end so that tests can compare it directly.
    std::string out = RunAndRead({"/usr/bin/ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                  std::string("stream=") + entry, "-of", "default=nw=1:nk=1", path});
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

double ProbeDuration(const std::string& path) {
    std::string out = RunAndRead({"/usr/bin/ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                                  "default=nw=1:nk=1", path});
    // An unreadable file gives an empty text, which atof turns into 0.
    return atof(out.c_str());
}

}  // namespace videotest
