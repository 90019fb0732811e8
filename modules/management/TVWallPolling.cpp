/*
 * Rotates devices through the wall's windows one step at a time. PollingPlan holds the lists, the
 * number shown in each window and the channel records. Snapshot copies them, RunPollStep works on
 * that copy alone and reaches the platform through the given function, and MergeStep folds the
 * outcome back into the plan. MergeStep must get the same snapshot the step ran on, because it
 * recognises devices added meanwhile by their absence from it. Devices are matched by their value
 * field throughout.
 */
#include "modules/management/TVWallPolling.h"

#include <algorithm>

namespace {

bool Holds(const std::vector<DeviceInfo>& list, const std::string& deviceNum) {
    return std::any_of(list.begin(), list.end(), [&](const DeviceInfo& d) { return d.value == deviceNum; });
}

void Erase(std::vector<DeviceInfo>& list, const std::string& deviceNum) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const DeviceInfo& d) { return d.value == deviceNum; }),
               list.end());
}

// Moves the device of that number to the end of list (appending it when it was not there).
void ToEnd(std::vector<DeviceInfo>& list, const DeviceInfo& device) {
    // The erase comes first, so device must not refer to an element of list: that element would be
    // overwritten or destroyed before the push.
    Erase(list, device.value);
    list.push_back(device);
}

bool TakesPart(const PollStepInput& in, int window) {
    // Outside decoder mode the channel record is not looked at, so an unbound window takes part
    // too.
    return !in.decoderMode || IsChannelBound(in.channels[window]);
}

PollEvent Call(const PollStepInput& in, int window, const DeviceInfo& device, const PollCaller& call) {
    PollCall request;
    request.window = window;
    request.device = device;
    request.channel = in.channels[window];
    PollCallResult result = call(request);
    PollEvent event;
    event.window = window;
    event.device = device;
    event.ok = result.ok;
    event.playUrl = result.playUrl;
    return event;
}

void StepWindowLists(const PollStepInput& in, PollStepOutcome& out, const PollCaller& call) {
    for (int w = 0; w < in.windowCount && w < kPollWindows; ++w) {
        auto& list = out.windowLists[w];
        if (list.empty() || !TakesPart(in, w)) continue;
        // The list holds the shown device too: rotating moves the first to the end.
        DeviceInfo next = list.front();
        // The rotation happens before the call and does not depend on its result: A, B, C becomes
        // B, C, A, and the next step tries B even when A failed.
        list.erase(list.begin());
        list.push_back(next);
        PollEvent event = Call(in, w, next, call);
        // After a failure the window counts as showing nothing until the next step; unlike the
        // random list, no second device is tried now.
        out.shown[w] = event.ok ? next.value : std::string();
        out.events.push_back(event);
    }
}

void StepRandomList(const PollStepInput& in, PollStepOutcome& out, const PollCaller& call) {
    auto& random = out.randomList;
    // With 6 windows and 4 devices only windows 0 to 3 are handled, and windows 4 and 5 keep their
    // shown entry. An unbound window inside the range is skipped, not replaced by a later one.
    const int windows = std::min<int>(std::min(in.windowCount, kPollWindows), static_cast<int>(random.size()));
    // The devices shown now go to the back, so the next ones come up.
    for (int w = 0; w < windows; ++w) {
        // With A, B, C, D and two windows showing A and B, this loop leaves C, D, A, B, so the
        // calls below start with C and D.
        if (!TakesPart(in, w) || out.shown[w].empty()) continue;
        auto it = std::find_if(random.begin(), random.end(),
                               [&](const DeviceInfo& d) { return d.value == out.shown[w]; });
        if (it != random.end()) {
            out.left.push_back(*it);
            // The copy is needed because ToEnd erases the element it points to before appending
            // it.
            ToEnd(random, DeviceInfo(*it));
        }
        out.shown[w].clear();
    }
    // Each device is tried at most once per step; a failure sends it to the back.
    size_t tried = 0;
    const size_t total = random.size();
    for (int w = 0; w < windows && tried < total; ++w) {
        if (!TakesPart(in, w)) continue;
        // The count of tried devices is shared by all windows. If A fails and B succeeds for
        // window 0, window 1 starts with C. Since each tried device goes to the back, the front is
        // an untried one until the count reaches total; windows left after that stay empty.
        while (tried < total) {
            DeviceInfo next = random.front();
            ++tried;
            PollEvent event = Call(in, w, next, call);
            out.events.push_back(event);
            ToEnd(random, next);
            if (event.ok) {
                out.shown[w] = next.value;
                break;
            }
        }
    }
}

// A list after a step: the step's order for devices still there, then devices added meanwhile.
std::vector<DeviceInfo> MergeList(const std::vector<DeviceInfo>& now, const std::vector<DeviceInfo>& before,
                                  const std::vector<DeviceInfo>& stepped) {
    // Example: the snapshot held A, B, C and the step gave B, C, A, while B was removed and D
    // added. The first loop keeps C, A and the second appends D, giving C, A, D.
    std::vector<DeviceInfo> merged;
    for (const auto& d : stepped)
        if (Holds(now, d.value)) merged.push_back(d);
    for (const auto& d : now)
        if (!Holds(before, d.value) && !Holds(merged, d.value)) merged.push_back(d);
    return merged;
}

}  // namespace

PollInterval ParsePollInterval(const wchar_t* text) {
    // The action starts as Refuse, so each early return that leaves it alone refuses the text.
    PollInterval out;
    if (!text || !text[0]) return out;
    if (text[0] == L'0') {
        // A leading zero is accepted only as the whole text: "0" stops, while "05" and "00" are
        // refused.
        if (text[1] == 0) out.action = IntervalAction::Stop;
        return out;
    }
    long value = 0;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p < L'0' || *p > L'9') return out;
        value = value * 10 + (*p - L'0');
        // Checking after each digit keeps value at 14409 or less, so a very long number is refused
        // before it can overflow.
        if (value > kPollMaxMinutes) return out;
    }
    out.action = IntervalAction::Start;
    out.minutes = static_cast<int>(value);
    return out;
}

UINT PollPeriodMs(int minutes, UINT minuteMs) {
    // The longest period, 1440 minutes of 60000 ms, is 86400000 and fits a UINT; an interval of 0
    // or less becomes one minute.
    return static_cast<UINT>(std::clamp(minutes, 1, kPollMaxMinutes)) * minuteMs;
}

PollStepOutcome RunPollStep(const PollStepInput& input, const PollCaller& call) {
    PollStepOutcome out;
    for (int w = 0; w < kPollWindows; ++w) {
        out.windowLists[w] = input.windowLists[w];
        out.shown[w] = input.shown[w];
    }
    out.randomList = input.randomList;
    if (out.randomList.empty())
        StepWindowLists(input, out, call);
    else
        StepRandomList(input, out, call);
    return out;
}

PollingPlan::PollingPlan() {
    for (int w = 0; w < kPollWindows; ++w) m_channels[w].windowIndex = w;
}

void PollingPlan::SetWindowCount(int count) {
    m_windowCount = std::max(0, std::min(count, kPollWindows));
}

bool PollingPlan::AddToWindow(int window, const DeviceInfo& device) {
    // Only this window's list is searched, so the same device may stand in the lists of several
    // windows.
    if (window < 0 || window >= kPollWindows || Holds(m_lists[window], device.value)) return false;
    m_lists[window].push_back(device);
    return true;
}

bool PollingPlan::AddToRandom(const DeviceInfo& device) {
    if (Holds(m_random, device.value)) return false;
    m_random.push_back(device);
    return true;
}

void PollingPlan::Remove(const std::string& deviceNum) {
    for (int w = 0; w < kPollWindows; ++w) {
        Erase(m_lists[w], deviceNum);
        if (m_shown[w] == deviceNum) m_shown[w].clear();
    }
    Erase(m_random, deviceNum);
}

bool PollingPlan::AnyWindowBound() const {
    return std::any_of(std::begin(m_channels), std::end(m_channels), IsChannelBound);
}

std::vector<std::string> PollingPlan::WindowListNames(int window) const {
    std::vector<std::string> names;
    for (int w = 0; w < kPollWindows; ++w) {
        // The match is on the record's index, not on the slot w, because Channel hands out a
        // writable record whose index may differ from its slot. The first match ends the search.
        if (m_channels[w].windowIndex != window) continue;
        for (const DeviceInfo& device : m_lists[w]) names.push_back(device.name);
        break;
    }
    return names;
}

void PollingPlan::ClearChannels() {
    for (int w = 0; w < kPollWindows; ++w) {
        m_channels[w] = DecoderChannelInfo();
        // WindowListNames finds a list by this index, so it has to be set again once the record is
        // replaced.
        m_channels[w].windowIndex = w;
    }
}

PollStepInput PollingPlan::Snapshot() const {
    PollStepInput in;
    in.decoderMode = m_decoderMode;
    // The count is -1 until SetWindowCount is called; the step then gets 0 and touches no window.
    in.windowCount = std::max(0, m_windowCount);
    for (int w = 0; w < kPollWindows; ++w) {
        in.windowLists[w] = m_lists[w];
        in.shown[w] = m_shown[w];
        in.channels[w] = m_channels[w];
    }
    in.randomList = m_random;
    return in;
}

void PollingPlan::MergeStep(const PollStepInput& before, const PollStepOutcome& outcome) {
    for (int w = 0; w < kPollWindows; ++w) {
        m_lists[w] = MergeList(m_lists[w], before.windowLists[w], outcome.windowLists[w]);
        // This overwrites what Remove cleared while the step ran, which is why the last loop has
        // to check the shown numbers against the merged lists.
        m_shown[w] = outcome.shown[w];
    }
    m_random = MergeList(m_random, before.randomList, outcome.randomList);
    // A device taken out while the step ran is not shown afterwards.
    for (int w = 0; w < kPollWindows; ++w)
        if (!m_shown[w].empty() && !Holds(m_lists[w], m_shown[w]) && !Holds(m_random, m_shown[w]))
            m_shown[w].clear();
}
