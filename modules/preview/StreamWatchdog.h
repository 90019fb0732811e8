#pragma once
// The stream watchdog of the video browsing panel, without windows: the rate tick (timer
// 54000) measures what each live stream received, shows it and marks starved streams; the
// replay tick (timer 54002) replays marked streams a bounded number of times, fetching a new
// play address where needed. When the attempts are spent the pane says so, the stream is torn
// down and the player stopped, but the window keeps its device: it stands by and tries again
// every slow period until the stream plays or the operator closes the window (a camera that
// reboots comes back by itself). The panel keeps one WatchState per player binding and lends a
// WatchedStream that reaches the player and pane. UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "video/PlayerRules.h"

namespace spyl {

constexpr UINT kRateTimerId = 54000;
constexpr UINT kRateTimerMs = 2000;
constexpr UINT kReplayTimerId = 54002;
constexpr UINT kReplayTimerMs = 2200;

constexpr int kReplayAttempts = 10;           // a stream that starts playing gets this many
constexpr int kStarvedBytes = 5000;           // at or below: the interval counts as starved
constexpr int kWarnAfterIntervals = 3;        // the warning from this starved interval on
constexpr int kReplayAfterIntervals = 15;     // marked for a replay at this one, once
constexpr int64_t kCounterStepMs = 1000;      // replay counts are at least this far apart
constexpr int64_t kStampForgetMs = 10000;     // a quiet playing stream forgets its last replay
constexpr int64_t kStandByRetryMs = 30000;    // after the attempts: one more try this often

// Counts the replays one play may still make.
class ReplayCounter {
public:
    void Reset(int attempts) { m_stampMs = 0; m_left = attempts; }
    // The number of this attempt (1 on), or 0 when none is left. The count drops only when
    // more than a second passed since the last drop.
    int Step(int64_t nowMs);
    int Left() const { return m_left; }
    int64_t StampMs() const { return m_stampMs; }
    void ClearStamp() { m_stampMs = 0; }

private:
    int64_t m_stampMs = 0;
    int m_left = 0;
};

// The watchdog's part of a player binding.
struct WatchState {
    ReplayCounter counter;
    int lowRateCount = 0;
    bool playing = false;
    bool stopped = false;          // the pane was marked stopped (a quiet stream shows no rate)
    bool stoppedByUser = false;
    bool replayNeeded = false;
    bool replayRunning = false;
    bool standingBy = false;       // the attempts are spent: one try every slow period
    int64_t nextTryMs = 0;         // when standing by: the next try
    int laterTries = 0;            // tries made while standing by
    int64_t lastReadMs = 0;        // the last fresh statistics read, 0 none since the stream played
};

// A statistics read: fresh bytes, nothing yet (the last read was too recent to measure an
// interval), or the statistics could not be read.
enum class StatsRead { Fresh, NotYet, Failed };

// What the panel lends for one binding during a tick.
class WatchedStream {
public:
    virtual ~WatchedStream() = default;
    virtual bool HasPlayer() const = 0;
    virtual bool HasPane() const = 0;
    virtual bool IsPhone() const = 0;
    virtual std::string DeviceId() const = 0;
    // The bytes received since the last read.
    virtual StatsRead ReadReceivedBytes(int64_t& bytes) = 0;
    virtual void ShowSecondName(const CString& text) = 0;
    virtual void LogStreamEvent(LPCWSTR event) = 0;
    // The player opens its stored address again.
    virtual bool Replay() = 0;
    // The player opens the given address (the new one fetched for it).
    virtual bool ReopenWith(const std::string& url) = 0;
    // 1 a new address, -2 the phone is offline, -3 failed (see FetchNewPlayAddress).
    virtual int FetchNewAddress(std::string& url) = 0;
    // Phones: 1 the stream is still there, 0 gone, -1 the check failed.
    virtual int CheckPhoneStream() = 0;
    virtual void HangUpVoiceCall() = 0;
    virtual void StopPlayer() = 0;
    // No attempt left: the stream is torn down and the player stopped; the window keeps its
    // device and its pane for the tries while standing by.
    virtual void StandBy() = 0;
};

struct WatchEntry {
    WatchState* state;
    WatchedStream* stream;
};

using video::RateText;
// The warning a starved stream shows from its third interval on.
CString StarvedText(bool phone);
CString ReconnectingText(int attempt);
CString ReconnectFailedText(bool phone);

// One tick of the rate timer over every binding. A failed statistics read counts as zero
// bytes: a stream that gives nothing is starved, not skipped. The bytes of a read are taken
// over the time since the last read, so a tick that came late (behind a modal box or a layout
// switch) shows the true rate. A stream standing by shows its failure text, not a rate.
void RateTick(const std::vector<WatchEntry>& entries, int64_t nowMs);

// The replay timer. Guarded: a tick that arrives while one runs (the calls inside pump
// messages) does nothing.
class ReplayTicker {
public:
    void Tick(const std::vector<WatchEntry>& entries, int64_t nowMs);
    bool Running() const { return m_running; }
    void SetStandByRetryMs(int64_t ms) { m_standByRetryMs = ms; }

private:
    void ReplayOne(WatchState& state, WatchedStream& stream, int attempt);
    void TryAgain(WatchState& state, WatchedStream& stream, int64_t nowMs);
    bool m_running = false;
    int64_t m_standByRetryMs = kStandByRetryMs;
};

// The play path's steps on a binding.
void OnStreamPlaying(WatchState& state);
void OnStreamStopped(WatchState& state, bool byUser);
// A report that the stream failed again while it stands by: it waits for the next try.
void OnStandByFailed(WatchState& state);

}  // namespace spyl
