#pragma once
// The TV wall's polling plan, without windows: which cameras rotate through which wall windows,
// what one polling step asks of the platform, and how its outcome updates the lists. The panel
// owns one plan on the UI thread; a step runs on a worker over a snapshot (PollStepInput) and
// its outcome is merged back with MergeStep, so lists edited while a step ran stay edited.
#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include "api/Records_Device.h"
#include "api/Records_Ptz.h"

constexpr UINT_PTR kPollTimerId = 57001;
constexpr int kPollWindows = 16;
constexpr int kPollMaxMinutes = 1440;

// Only the polling timer runs a step; other timers of the panel are not polling.
inline bool IsPollTimer(UINT_PTR timerId) { return timerId == kPollTimerId; }

// A window is bound to a decoder channel when its channel record names a channel at all
// ("1".."9" are channels too).
inline bool IsChannelBound(const DecoderChannelInfo& channel) { return !channel.channelNum.empty(); }

enum class IntervalAction { Start, Stop, Refuse };
struct PollInterval {
    IntervalAction action = IntervalAction::Refuse;
    int minutes = 0;
};
// The operator's interval text: a plain decimal integer 1-1440 starts polling every that many
// minutes, "0" stops it, anything else (blank, sign, letters, leading zero, too big) is refused.
PollInterval ParsePollInterval(const wchar_t* text);
// The timer period of an interval, kept within 1..kPollMaxMinutes minutes (a draft's interval
// is only checked for being above 0); minuteMs is 60000 except where tests shorten the minute.
UINT PollPeriodMs(int minutes, UINT minuteMs = 60000);

// One platform call of a step: put device on window's channel (wall mode) or fetch its play
// address (big-screen mode).
struct PollCall {
    int window = 0;
    DeviceInfo device;
    DecoderChannelInfo channel;   // the window's; decoder number in extraText
};
struct PollCallResult {
    bool ok = false;
    std::string playUrl;          // big-screen mode: where the window's player opens
};
using PollCaller = std::function<PollCallResult(const PollCall&)>;

// One line of the step's log: which device went to which window, and whether it took.
struct PollEvent {
    int window = 0;
    DeviceInfo device;
    bool ok = false;
    std::string playUrl;
};

// The plan's lists as a step sees them.
struct PollStepInput {
    bool decoderMode = true;
    int windowCount = 0;
    std::vector<DeviceInfo> windowLists[kPollWindows];
    std::vector<DeviceInfo> randomList;
    std::string shown[kPollWindows];                    // device number now shown, "" none
    DecoderChannelInfo channels[kPollWindows];
};

struct PollStepOutcome {
    std::vector<DeviceInfo> windowLists[kPollWindows];
    std::vector<DeviceInfo> randomList;
    std::string shown[kPollWindows];
    std::vector<PollEvent> events;                      // in call order
    std::vector<DeviceInfo> left;                       // random devices taken off their window
};

// Runs one step: call is made once per device tried, in order. Window lists rotate (the shown
// device goes to the end, the first comes up; a failed one goes to the end as well). A non-empty
// random list fills windows 0..min(random count, window count)-1 instead; a device whose call
// fails moves to the end of the random list and the window tries the next, each device at most
// once per step. In wall mode only windows bound to a channel take part.
PollStepOutcome RunPollStep(const PollStepInput& input, const PollCaller& call);

class PollingPlan {
public:
    PollingPlan();

    int WindowCount() const { return m_windowCount; }
    void SetWindowCount(int count);
    bool DecoderMode() const { return m_decoderMode; }
    void SetDecoderMode(bool decoder) { m_decoderMode = decoder; }

    // False when the list already holds that device number (or the window is out of range).
    bool AddToWindow(int window, const DeviceInfo& device);
    bool AddToRandom(const DeviceInfo& device);
    // Takes the device out of every list; a window showing it shows nothing.
    void Remove(const std::string& deviceNum);
    void ClearRandom() { m_random.clear(); }

    const std::vector<DeviceInfo>& WindowList(int window) const { return m_lists[window]; }
    const std::vector<DeviceInfo>& RandomList() const { return m_random; }
    const std::string& Shown(int window) const { return m_shown[window]; }

    DecoderChannelInfo& Channel(int window) { return m_channels[window]; }
    const DecoderChannelInfo& Channel(int window) const { return m_channels[window]; }
    bool AnyWindowBound() const;
    // The names in the polling list of the window whose channel record carries that window
    // index (what the window's menu lists); empty when no record does.
    std::vector<std::string> WindowListNames(int window) const;
    // Empties every channel record (windows keep their index), as a layout or mode change does.
    void ClearChannels();

    PollStepInput Snapshot() const;
    // Takes a step's outcome: the rotation it made, with devices added during the step kept
    // (at the end) and devices removed during the step left out.
    void MergeStep(const PollStepInput& before, const PollStepOutcome& outcome);

private:
    bool m_decoderMode = true;
    int m_windowCount = -1;
    std::vector<DeviceInfo> m_lists[kPollWindows];
    std::vector<DeviceInfo> m_random;
    std::string m_shown[kPollWindows];
    DecoderChannelInfo m_channels[kPollWindows];
};
