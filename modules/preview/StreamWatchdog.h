#pragma once
// The stream watchdog of the video browsing panel, without windows: the rate tick (timer
// 54000) measures what each live stream received, shows it and marks starved streams; the
// replay tick (timer 54002) replays marked streams a bounded number of times, fetching a new
// play address where needed, and gives up with the reconnect failure text. The panel keeps one
// WatchState per player binding and lends a WatchedStream that reaches the player and pane.
// UI thread only.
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
    // No attempt left: tell the play's reflector, tear the stream down, unbind the pane, stop.
    virtual void GiveUp() = 0;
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
// bytes: a stream that gives nothing is starved, not skipped.
void RateTick(const std::vector<WatchEntry>& entries, int64_t nowMs);

// The replay timer. Guarded: a tick that arrives while one runs (the calls inside pump
// messages) does nothing.
class ReplayTicker {
public:
    void Tick(const std::vector<WatchEntry>& entries, int64_t nowMs);
    bool Running() const { return m_running; }

private:
    void ReplayOne(WatchState& state, WatchedStream& stream, int attempt);
    bool m_running = false;
};

// The play path's steps on a binding.
void OnStreamPlaying(WatchState& state);
void OnStreamStopped(WatchState& state, bool byUser);

}  // namespace spyl
