#include "modules/preview/StreamWatchdog.h"

#include "common/RunLog.h"
#include "common/TextConvert.h"

namespace spyl {

int ReplayCounter::Step(int64_t nowMs) {
    if (m_left <= 0)
        return 0;
    if (nowMs - m_stampMs > kCounterStepMs) {
        m_stampMs = nowMs;
        --m_left;
    }
    int attempt = kReplayAttempts - m_left;
    return attempt > 0 ? attempt : 1;
}

CString StarvedText(bool phone) {
    return phone ? CString(L"视频无法正常播放，可能当前网络差或对方手机网络差")
                 : CString(L"视频无法正常播放,请检查网络是否正常");
}

CString ReconnectingText(int attempt) {
    CString text;
    text.Format(L"视频重连中_%d", attempt);
    return text;
}

CString ReconnectFailedText(bool phone) {
    return phone ? CString(L"手机视频再连接失败") : CString(L"视频再连接失败");
}

namespace {

// Returns false when the tick ends here (a binding without a pane record).
bool RateTickOne(WatchState& state, WatchedStream& stream, int64_t nowMs) {
    int64_t bytes = 0;
    StatsRead read = stream.ReadReceivedBytes(bytes);
    // A tick right after another (timer messages bunched up behind a modal box or a layout
    // switch) measures no interval: a healthy stream must not show 0.0 nor count as starved.
    if (read == StatsRead::NotYet)
        return true;
    if (read == StatsRead::Failed) {
        WriteRunLog("bGetSpeed false\n");
        bytes = 0;
    } else {
        // The bytes came in since the last fresh read: a tick that came late (timer messages
        // held up by a modal box or a layout switch) covered more than one period and showed
        // two or three times the rate.
        int64_t intervalMs = state.lastReadMs ? nowMs - state.lastReadMs : kRateTimerMs;
        state.lastReadMs = nowMs;
        if (intervalMs > kRateTimerMs)
            bytes = bytes * kRateTimerMs / intervalMs;
    }
    if (bytes < 0)
        bytes = 0;
    if (!(state.stopped && bytes == 0))
        stream.ShowSecondName(RateText(bytes));
    if (bytes <= kStarvedBytes) {
        ++state.lowRateCount;
        WriteRunLog(L"速度小于5，dev = %s,第 %d 次, rbytes = %d\n", AnsiToCString(stream.DeviceId()).GetString(),
                    state.lowRateCount, static_cast<int>(bytes));
        if (state.lowRateCount >= kWarnAfterIntervals)
            stream.ShowSecondName(StarvedText(stream.IsPhone()));
        if (state.lowRateCount == kReplayAfterIntervals) {
            stream.LogStreamEvent(L"零K Replay");
            state.replayNeeded = true;
        }
        if (!stream.HasPane())
            return false;
    } else {
        state.lowRateCount = 0;
        state.stopped = false;
        state.replayNeeded = false;
    }
    if (state.playing && !state.replayNeeded && state.counter.StampMs() != 0 &&
        nowMs - state.counter.StampMs() >= kStampForgetMs)
        state.counter.ClearStamp();
    return true;
}

void ClearReplayMarks(WatchState& state) {
    state.replayNeeded = false;
    state.lowRateCount = 0;
}

// Asking for an address pumps messages: the operator may have stopped the window meanwhile,
// and a stopped window is not opened again.
bool StoppedMeanwhile(const WatchState& state, const WatchedStream& stream) {
    return !stream.HasPlayer() || state.stoppedByUser;
}

}  // namespace

void RateTick(const std::vector<WatchEntry>& entries, int64_t nowMs) {
    for (const WatchEntry& e : entries) {
        if (!e.stream->HasPlayer() || e.state->standingBy)
            continue;
        if (!RateTickOne(*e.state, *e.stream, nowMs))
            return;
    }
}

void ReplayTicker::Tick(const std::vector<WatchEntry>& entries, int64_t nowMs) {
    if (m_running)
        return;
    m_running = true;
    for (const WatchEntry& e : entries) {
        WatchState& state = *e.state;
        if (!e.stream->HasPlayer() || !state.replayNeeded || state.stoppedByUser || state.replayRunning)
            continue;
        if (state.standingBy) {
            if (nowMs < state.nextTryMs || !e.stream->HasPane())
                continue;
            state.replayRunning = true;
            TryAgain(state, *e.stream, nowMs);
            state.replayRunning = false;
            continue;
        }
        int attempt = state.counter.Step(nowMs);
        if (!e.stream->HasPane())
            continue;
        state.replayRunning = true;
        if (attempt > 0) {
            ReplayOne(state, *e.stream, attempt);
        } else {
            // The attempts are spent. The window keeps its device and tries again at the slow
            // pace: a camera that reboots or a network that is down for minutes must not leave
            // the window dark for good.
            e.stream->ShowSecondName(ReconnectFailedText(e.stream->IsPhone()));
            e.stream->StandBy();
            state.standingBy = true;
            state.laterTries = 0;
            state.nextTryMs = nowMs + m_standByRetryMs;
            state.lowRateCount = 0;
            state.stopped = true;
        }
        state.replayRunning = false;
    }
    m_running = false;
}

void ReplayTicker::ReplayOne(WatchState& state, WatchedStream& stream, int attempt) {
    stream.ShowSecondName(ReconnectingText(attempt));
    stream.LogStreamEvent(L"OnTimer Replay()");
    std::string newUrl;
    if (stream.IsPhone()) {
        stream.HangUpVoiceCall();
        int check = stream.CheckPhoneStream();
        CString id = AnsiToCString(stream.DeviceId());
        if (check == 1)
            WriteRunLog(L"%s 流还存在，手机视频重新连接中_%d\n", id.GetString(), attempt);
        else if (check == 0)
            WriteRunLog(L"%s 流不存在，手机视频重新连接中_%d\n", id.GetString(), attempt);
        else
            WriteRunLog(L"%s CheckPhoneStreamValid接口执行失败，手机视频重新连接中E_%d\n", id.GetString(), attempt);
        if (check == 0 || attempt % 3 == 0) {
            int got = stream.FetchNewAddress(newUrl);
            if (StoppedMeanwhile(state, stream))
                return;
            if (got != 1) {
                stream.ShowSecondName(got == -2 ? CString(L"对方手机已离线") : CString(L"重新获取播放地址失败"));
                stream.StopPlayer();
                ClearReplayMarks(state);
                return;
            }
        }
    }
    // A fetched address replaces the stored one: replaying the old one would reopen a stream
    // the platform just tore down.
    bool ok = newUrl.empty() ? stream.Replay() : stream.ReopenWith(newUrl);
    if (ok)
        ClearReplayMarks(state);
}

void ReplayTicker::TryAgain(WatchState& state, WatchedStream& stream, int64_t nowMs) {
    state.nextTryMs = nowMs + m_standByRetryMs;
    ++state.laterTries;
    stream.ShowSecondName(ReconnectingText(kReplayAttempts + state.laterTries));
    stream.LogStreamEvent(L"OnTimer Replay()");
    // The stream was torn down when the attempts ran out: only a new address opens it again.
    std::string url;
    int got = stream.FetchNewAddress(url);
    if (StoppedMeanwhile(state, stream))
        return;
    if (got == 1 && stream.ReopenWith(url))
        return;   // its reports tell: playing ends the standing by, a failure waits for the next try
    stream.ShowSecondName(got == -2 ? CString(L"对方手机已离线") : ReconnectFailedText(stream.IsPhone()));
}

void OnStreamPlaying(WatchState& state) {
    state.counter.Reset(kReplayAttempts);
    state.playing = true;
    state.stopped = false;
    state.stoppedByUser = false;
    state.standingBy = false;
    state.replayNeeded = false;
    state.lastReadMs = 0;
}

void OnStreamStopped(WatchState& state, bool byUser) {
    state.counter.Reset(0);
    state.playing = false;
    state.stoppedByUser = byUser;
    state.standingBy = false;
    ClearReplayMarks(state);
}

void OnStandByFailed(WatchState& state) {
    state.stopped = true;
    state.replayNeeded = true;
    state.lowRateCount = 0;
}

}  // namespace spyl
