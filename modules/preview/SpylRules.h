#pragma once
// Window-free rules of the video browsing panel: the play command's param bits, the counter of
// pending play-address requests, the layout-switch decision, pane and tree texts per player
// state, the snapshot and recording file names, the patrol interval and plan, and the duration
// check of the cloud-recording and lock dialog.
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/CString.h"
#include "platform/mfc/Types.h"

namespace spyl {

// Bits of a play or stop command's param.
constexpr LPARAM kParamWindowMask = 0xFFFF;
constexpr LPARAM kParamQuiet = 0x00400000;       // no message when already shown, no tear-down
constexpr LPARAM kParamOpenFlag = 0x00800000;    // LibVLC rather than the closed library
constexpr LPARAM kParamFromTree = 0x10000000;
constexpr LPARAM kParamSkipLockAsk = 0x20000000;
constexpr LPARAM kParamUnlockAfter = 0x40000000;
constexpr LPARAM kParamLockAfter = static_cast<LPARAM>(0x80000000u);

// What the lock bits of param do to a pane's lock flag.
bool LockAfter(LPARAM param, bool locked);

// Play-address requests still out, by request id, plus the steps other modules add with
// command 14. Layout switching is refused while the count is above zero. A request whose send
// failed counts as answered at once, and its late answer (the engine may still report the
// failure) does not count again; nothing goes below zero.
class UrlWaitCounter {
public:
    void Sent(uint64_t requestId) { m_requests.insert(requestId); }
    // False when the id was not outstanding (answered already or never sent).
    bool Answered(uint64_t requestId) { return m_requests.erase(requestId) > 0; }
    void StepUp() { ++m_steps; }
    void StepDown() { if (m_steps > 0) --m_steps; }
    int Count() const { return static_cast<int>(m_requests.size()) + m_steps; }
    bool LocksLayout() const { return Count() > 0; }

private:
    std::set<uint64_t> m_requests;
    int m_steps = 0;
};

enum class LayoutVerdict { Switch, Locked, Maximised, WindowsPlaying, Unknown };
struct LayoutDecision {
    LayoutVerdict verdict = LayoutVerdict::Unknown;
    int layout = -1;        // the grid layout to switch to
    CString text;           // what the operator is told when refused ("" for Unknown)
};
// Command code 2-12 with the grid's state; playing[i] tells whether window i (0-based) plays.
// Codes without a layout (17, 18 and any other) are refused as Unknown.
LayoutDecision DecideLayoutSwitch(int code, int urlWaiting, bool maximised, int currentLayout,
                                  const std::vector<bool>& playing);

// Marks on a queued player report's state: the talk stream's report, the phone's text.
constexpr int kTalkStream = 0x40000000;
constexpr int kTalkText = 0x20000000;

// Name of a player report (result & 0xF) in the event log.
const char* EventName(int result);

// The device tree's text for a reflected state and whether the patrol takes the device back.
struct TreeReflect {
    const wchar_t* text;
    bool leavesPatrol;
};
TreeReflect TreeReflectOf(int state);

// "<folder><device>_<yyyymmdd-hhmmss-mmm>.<ext>" with the device name made a safe component;
// empty when the result would not lie inside folder.
CString SaveFileName(const CString& folder, const CString& deviceName, const SYSTEMTIME& now, DWORD tick,
                     const wchar_t* extension);

// The local time as the tree pages' run-log lines give it: "%Y-%m-%d %H:%M:%S".
CString NowText();

// The patrol edit's minutes: 1-240, else false.
bool ParsePatrolMinutes(const CString& text, int* minutes);

// The patrol's devices and window slots, window-free: which device goes into which window on a
// pass. Devices are keyed by their number; the first window count slots are in use.
class PatrolPlan {
public:
    struct Play {
        int window;
        std::string device;
    };
    void Start(const std::vector<std::string>& devices, int windowCount);
    void Stop();
    bool Running() const { return m_running; }
    // The devices to play on this pass: up to min(list size, windows) from the front; a device
    // already shown stays in its window; the others go to the back of the list.
    std::vector<Play> NextPass();
    // A device that stopped or failed in its window is put back into the list.
    void Leave(const std::string& device);
    const std::vector<std::string>& Slots() const { return m_slots; }
    const std::deque<std::string>& Queue() const { return m_list; }

private:
    bool m_running = false;
    std::deque<std::string> m_list;
    std::vector<std::string> m_slots;   // device per window, "" free
};

// The cloud-recording (mode 0) and lock (mode 1) duration dialog's check of its edit.
constexpr int kCloudRecordMode = 0;
constexpr int kLockMode = 1;
struct DurationCheck {
    bool ok = false;
    int minutes = 0;
    CString message;    // shown in red when not ok
};
DurationCheck CheckDuration(const CString& text, int mode);

// Why a monitoring point cannot be deleted (null when it can): points with children stay.
const wchar_t* DeletePointRefusal(bool hasChildren);

// A chat line as the phone's talk carries it: UTF-8, at most 255 bytes, never a cut character.
std::string TalkLineUtf8(const wchar_t* line);

// Where a docked pane pops out and what its window is called. side: the dock side (1-4);
// pane: its screen rectangle. The chat (bottom) spans the middle half of the screen's height,
// the right pane moves to the screen's right edge, others stay where they are.
struct PopOutPlace {
    CRect rect;
    const wchar_t* caption;
};
PopOutPlace PopOutPlacement(int side, const CRect& pane, int screenWidth, int screenHeight);

}  // namespace spyl
