// The stream watchdog of the video browsing panel: the rate tick and the replay tick over the
// panel's bindings, each binding lent to the watchdog through BindingStream.
#include "modules/preview/CSPYLPanel.h"

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "modules/preview/PlayAddressRefetch.h"
#include "modules/preview/SpylIds.h"
#include "video/CAVPlayer.h"
#include "video/plixVideoView.h"

namespace {

UINT g_rateMs = spyl::kRateTimerMs;
UINT g_replayMs = spyl::kReplayTimerMs;
UINT g_standByMs = static_cast<UINT>(spyl::kStandByRetryMs);

}  // namespace

// One binding as the watchdog sees it during a tick. Reaches the panel's play path for what a
// replay or a give-up changes.
class BindingStream : public spyl::WatchedStream {
public:
    BindingStream(CSPYLPanel& panel, PlayerBinding& binding) : m_panel(panel), m_b(binding) {}

    // Only an opened play is watched: a stopped binding keeps its player but no device, and a
    // pane still waiting for its address has no stream to measure yet.
    bool HasPlayer() const override { return m_b.player && m_b.device && m_b.playing; }
    bool HasPane() const override { return m_b.pane && m_b.pane->m_hWnd && m_b.bound; }
    bool IsPhone() const override { return m_b.deviceType == DeviceInfo::kPhoneType; }
    std::string DeviceId() const override { return m_b.DeviceId(); }
    spyl::StatsRead ReadReceivedBytes(int64_t& bytes) override {
        int delta = 0;
        AVStats block = {};
        if (!m_b.player->GetStats(true, &delta, nullptr, &block))
            return delta == -1 ? spyl::StatsRead::NotYet : spyl::StatsRead::Failed;
        bytes = delta;
        return spyl::StatsRead::Fresh;
    }
    void ShowSecondName(const CString& text) override { m_panel.SetNames(m_b.pane, CString(), text, 2); }
    // The log is in the ANSI code page: the event's Chinese must not reach it as UTF-8.
    void LogStreamEvent(LPCWSTR event) override { m_panel.LogEvent(m_b, std::string(WideToAnsi(event)).c_str()); }
    bool Replay() override {
        bool ok = m_b.player->Replay();
        // A replay may be a new open of the player: its reports count from now on.
        m_b.generation = m_b.player->Generation();
        return ok;
    }
    bool ReopenWith(const std::string& url) override {
        m_b.url = url;
        return m_panel.OpenStream(m_b);
    }
    int FetchNewAddress(std::string& url) override {
        DeviceInfo device = *m_b.device;   // the wait pumps messages: the binding may change
        return spyl::FetchNewPlayAddress(device, url);
    }
    int CheckPhoneStream() override { return spyl::CheckPhoneStreamValid(m_b.DeviceId()); }
    // A phone's stream is reopened: the running call is hung up and the voice state reset.
    void HangUpVoiceCall() override { m_panel.EndTalk(); }
    void StopPlayer() override { m_b.player->Stop(true, false); }
    void StandBy() override {
        // The tree keeps showing the device in trouble: the window still holds it.
        m_panel.Reflect(m_b, 13);
        m_panel.TearDown(m_b.DeviceId(), m_b.url);
        m_b.player->Stop(true, false);
    }

private:
    CSPYLPanel& m_panel;
    PlayerBinding& m_b;
};

void CSPYLPanel::SetWatchPeriods(UINT rateMs, UINT replayMs, UINT standByMs) {
    g_rateMs = rateMs;
    g_replayMs = replayMs;
    g_standByMs = standByMs;
}

void CSPYLPanel::StartWatch() {
    m_replay.SetStandByRetryMs(g_standByMs);
    SetTimer(TIMER_SPYL_WATCH, g_rateMs, nullptr);
    SetTimer(TIMER_SPYL_WATCH2, g_replayMs, nullptr);
}

void CSPYLPanel::WatchTick(UINT_PTR id) {
    if (id == TIMER_SPYL_WATCH && !m_visible)
        return;
    // The streams are lent for this tick only; the bindings outlive it (the table only grows
    // while a tick pumps messages).
    std::vector<std::unique_ptr<BindingStream>> streams;
    std::vector<spyl::WatchEntry> entries;
    for (const auto& b : m_bindings.All()) {
        streams.push_back(std::make_unique<BindingStream>(*this, *b));
        entries.push_back({&b->watch, streams.back().get()});
    }
    int64_t now = ::GetTickCount64();
    if (id == TIMER_SPYL_WATCH)
        spyl::RateTick(entries, now);
    else
        m_replay.Tick(entries, now);
}

bool CSPYLPanel::KeepStandingBy(PlayerBinding& b, const CString& name) {
    if (!b.watch.standingBy)
        return false;
    // A try while standing by failed: the window waits for the next one with the failure text.
    spyl::OnStandByFailed(b.watch);
    SetNames(b.pane, name, spyl::ReconnectFailedText(b.deviceType == DeviceInfo::kPhoneType), 3);
    return true;
}

bool CSPYLPanel::LeaveToWatchdog(PlayerBinding& b, const CString& name, LPCWSTR stopText) {
    // A stream that played and ended by itself (a camera or network hiccup) stays bound: the
    // replay tick reopens it while attempts are left, then stands by.
    if (KeepStandingBy(b, name))
        return true;
    if (!b.watch.playing || b.watch.counter.Left() <= 0)
        return false;
    b.watch.stopped = true;
    if (stopText) {
        SetNames(b.pane, name, stopText, 3);
        return true;
    }
    ShowReconnecting(b, name);
    return true;
}

void CSPYLPanel::ShowReconnecting(PlayerBinding& b, const CString& name) {
    SetNames(b.pane, name, L"重新连接中2", 3);
    Reflect(b, 13);
}

bool CSPYLPanel::AwaitReplay(PlayerBinding& b, const CString& name, int state) {
    bool lost = state == E_AV_State_Lost;
    LogEvent(b, lost ? "DEVICE_TYPE_PHONE E_AV_State_Lost Replay start" : "E_AV_State_PlayErr start");
    if (KeepStandingBy(b, name))
        return true;
    // A stream that never played has no attempts: it fails like any open that went wrong.
    if (!b.watch.playing)
        return false;
    // Lost or refused: the next replay tick reopens it (or gives up when no attempt is left),
    // without waiting for the starved-interval count.
    b.watch.stopped = true;
    b.watch.replayNeeded = true;
    ShowReconnecting(b, name);
    if (!lost)
        LogEvent(b, "E_AV_State_PlayErr end");
    return true;
}
