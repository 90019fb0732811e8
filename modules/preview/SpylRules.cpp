/*
 * Decides for the video browsing panel without touching windows: callers pass in the current state
 * and get back a verdict, a text or a list of plays to carry out. Most functions are independent
 * of each other and keep nothing between calls. PatrolPlan is the exception: Start fills its queue
 * and window slots, NextPass rotates them, Leave frees a slot and Stop empties both.
 */
#include "modules/preview/SpylRules.h"

#include <algorithm>

#include "platform/Crt.h"

#include "common/SafeFileName.h"
#include "common/TextConvert.h"
#include "common/TimeHelpers.h"
#include "shell/PanelRouting.h"

namespace spyl {

bool LockAfter(LPARAM param, bool locked) {
    // Tested first, so the lock bit wins when both bits are set; with neither, the flag stays as
    // it was.
    if (param & kParamLockAfter)
        return true;
    if (param & kParamUnlockAfter)
        return false;
    return locked;
}

LayoutDecision DecideLayoutSwitch(int code, int urlWaiting, bool maximised, int currentLayout,
                                  const std::vector<bool>& playing) {
    LayoutDecision d;
    int layout = LayoutOfCommand(code);
    if (layout < 0)
        return d;   // 17, 18 and anything else: the grid has no such layout
    d.layout = layout;
    bool popOut = code == 11 || code == 12;
    if (popOut) {
        d.verdict = LayoutVerdict::Switch;   // pop-outs keep the windows and may run while waiting
        return d;
    }
    // The order of the checks decides which reason the operator sees: pending address requests
    // come before a maximised window, and that before windows still playing.
    if (urlWaiting > 0) {
        d.verdict = LayoutVerdict::Locked;
        d.text = L"窗口切换被锁定";
        return d;
    }
    if (maximised) {
        d.verdict = LayoutVerdict::Maximised;
        d.text = L"请先双击退出当前播放窗口最大化，再切换分屏模式！";
        return d;
    }
    int now = WindowCountOfLayout(currentLayout);
    int next = WindowCountOfLayout(layout);
    CString list;
    // Only windows that the smaller grid would lose can block the switch. Going from 9 windows to
    // 4 checks indexes 4 to 8; if 5 and 7 play, the list reads "6、8", counted from 1. A larger
    // grid skips the loop.
    for (int i = next; i < now && i < static_cast<int>(playing.size()); ++i) {
        if (!playing[i])
            continue;
        if (!list.IsEmpty())
            list += L"、";
        CString n;
        n.Format(L"%d", i + 1);
        list += n;
    }
    if (!list.IsEmpty()) {
        d.verdict = LayoutVerdict::WindowsPlaying;
        d.text.Format(L"请先关闭第%s个窗口的视频后再尝试切换分屏模式", static_cast<LPCWSTR>(list));
        return d;
    }
    d.verdict = LayoutVerdict::Switch;
    return d;
}

const char* EventName(int result) {
    static const char* const kNames[16] = {"Idle", "Connecting", "Buffering", "Playing", "Pausing", "Stop",
                                           "End", "Recording", "Recorded", "Snaping", "Retry", "Position",
                                           "Error", "Release", "Lost", "URLErr"};
    // The mask keeps the index within the 16 names and drops higher mark bits, so 0x40000003 reads
    // as Playing.
    return kNames[result & 0xF];
}

TreeReflect TreeReflectOf(int state) {
    // Unlike EventName this does not mask, so a state still carrying mark bits would land in the
    // default case.
    switch (state) {
    case 3: return {L"预览中 ", false};
    case 4: return {L"预览暂停中 ", false};
    case 5: return {L"", true};
    case 6: return {L"异常停止 ", true};
    case 7: return {L"录像中 ", false};
    case 11: return {L"预览失败 ", true};
    case 13: return {L"预览丢包 ", true};
    case 15: return {L"URL获取失败 ", false};
    default: return {L"", false};
    }
}

CString SaveFileName(const CString& folder, const CString& deviceName, const SYSTEMTIME& now, DWORD tick,
                     const wchar_t* extension) {
    CString path;
    // The folder is joined without a separator, so it must already end with one. The last three
    // digits come from the tick count rather than the clock: tick 1234567 gives 567.
    path.Format(L"%s%s_%04d%02d%02d-%02d%02d%02d-%03d.%s", static_cast<LPCWSTR>(folder),
                static_cast<LPCWSTR>(SafeFileNameComponent(deviceName)), now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond, static_cast<int>(tick % 1000), extension);
    return PathInsideFolder(folder, path) ? path : CString();
}

CString NowText() { return AnsiToCString(DateTimeText(time(nullptr))); }

bool ParsePatrolMinutes(const CString& text, int* minutes) {
    CString t = text;
    t.Trim();
    // Four digits at most keep the sum below 10000, so it cannot overflow. "0030" passes as 30,
    // while "00030" is refused.
    if (t.IsEmpty() || t.GetLength() > 4)
        return false;
    int value = 0;
    for (int i = 0; i < t.GetLength(); ++i) {
        if (t[i] < L'0' || t[i] > L'9')
            return false;
        value = value * 10 + (t[i] - L'0');
    }
    // On refusal the caller's minutes stay untouched.
    if (value < 1 || value > 240)
        return false;
    *minutes = value;
    return true;
}

void PatrolPlan::Start(const std::vector<std::string>& devices, int windowCount) {
    m_list.assign(devices.begin(), devices.end());
    m_slots.assign(static_cast<size_t>(std::max(windowCount, 0)), std::string());
    m_running = true;
}

void PatrolPlan::Stop() {
    m_running = false;
    m_list.clear();
    m_slots.clear();
}

// Rotates the queue and returns only the windows whose device changes. With A, B, C and two
// windows, the first pass plays A in 0 and B in 1, leaving C, A, B. The second takes C and A: A
// keeps window 0, C replaces B in window 1, and the queue becomes B, C, A.
std::vector<PatrolPlan::Play> PatrolPlan::NextPass() {
    std::vector<Play> plays;
    if (!m_running)
        return plays;
    size_t take = std::min(m_list.size(), m_slots.size());
    std::vector<std::string> chosen(m_list.begin(), m_list.begin() + static_cast<long>(take));
    m_list.erase(m_list.begin(), m_list.begin() + static_cast<long>(take));
    std::vector<bool> kept(m_slots.size(), false);
    std::vector<std::string> fresh;
    for (const std::string& device : chosen) {
        auto at = std::find(m_slots.begin(), m_slots.end(), device);
        if (at != m_slots.end())
            kept[static_cast<size_t>(at - m_slots.begin())] = true;
        else
            fresh.push_back(device);
    }
    size_t next = 0;
    // Kept and fresh devices together number at most the slots, so each fresh one finds a window.
    for (size_t w = 0; w < m_slots.size() && next < fresh.size(); ++w) {
        if (kept[w])
            continue;
        m_slots[w] = fresh[next];
        plays.push_back({static_cast<int>(w), fresh[next]});
        ++next;
    }
    // Chosen devices rejoin the queue at once, so one overwritten in its slot later is still
    // waiting for another turn.
    for (const std::string& device : chosen)
        m_list.push_back(device);
    return plays;
}

void PatrolPlan::Leave(const std::string& device) {
    auto at = std::find(m_slots.begin(), m_slots.end(), device);
    if (at == m_slots.end())
        return;
    at->clear();
    // NextPass has usually queued the device again already; the search prevents a second entry.
    if (m_running && std::find(m_list.begin(), m_list.end(), device) == m_list.end())
        m_list.push_back(device);
}

DurationCheck CheckDuration(const CString& text, int mode) {
    DurationCheck c;
    CString t = text;
    t.Trim();
    if (t.IsEmpty()) {
        c.message = L"请输入录像时长！";
        return c;
    }
    c.minutes = _wtoi(t);
    // The limits are inclusive: 480 minutes pass for cloud recording and 481 do not, as with 1440
    // for locking.
    if (mode == kCloudRecordMode && c.minutes > 480) {
        c.message = L"录像时间不能大于480分钟！";
        return c;
    }
    if (mode == kLockMode && c.minutes > 1440) {
        c.message = L"锁定时间不能大于1440分钟！";
        return c;
    }
    c.ok = true;
    return c;
}

const wchar_t* DeletePointRefusal(bool hasChildren) {
    return hasChildren ? L"不支持删除非末级监控点" : nullptr;
}

std::string TalkLineUtf8(const wchar_t* line) {
    constexpr size_t kMaxBytes = 255;
    std::string text = WideToUtf8(line);
    if (text.size() <= kMaxBytes)
        return text;
    // Steps back over UTF-8 continuation bytes (10xxxxxx). For one ASCII letter followed by 100
    // three-byte characters, byte 255 is the last of its character, so end moves to 253 and 84
    // whole characters remain after the letter.
    size_t end = kMaxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;   // text[end] starts the first character that does not fit
    return text.substr(0, end);
}

PopOutPlace PopOutPlacement(int side, const CRect& pane, int screenWidth, int screenHeight) {
    CRect r = pane;
    if (side == 4) {   // the text chat of a call
        // Only the height changes: on a 1080 pixel screen the window runs from 270 to 810.
        r.top = screenHeight / 4;
        r.bottom = screenHeight * 3 / 4;
        return {r, L"文本消息窗口"};
    }
    if (side == 3)
        r.OffsetRect(screenWidth - r.right, 0);
    return {r, L"弹出窗口"};
}

}  // namespace spyl
