#pragma once
// The one player interface every module plays video and voice through. The base class is a
// complete player that does nothing (the TV wall uses it as a placeholder); CAVPlayerVLC and
// CAVPlayerPLIX live in fixed pools (AllocPlayerVLC / AllocPlayerPLIX) and `delete` only
// gives their slot back.
//
// Threads: the operations are called on the UI thread. State events are handled on one
// Win32 event thread of the back-end, which sets the state and calls the owner callbacks
// there; callbacks must not SendMessage to the UI thread (they write memory and post).
// After Release nothing reaches the owner any more.
#include <windows.h>
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/Handles.h"

namespace video {
class PlayerLog;
}

enum E_AV_State {
    E_AV_State_Idle = 0,
    E_AV_State_Connecting = 1,
    E_AV_State_Buffering = 2,
    E_AV_State_Playing = 3,
    E_AV_State_Pausing = 4,
    E_AV_State_Stop = 5,
    E_AV_State_End = 6,
    E_AV_State_Position = 10,
    E_AV_State_Lost = 13,
    E_AV_State_PlayErr = 14,
};

// A player reading on reports each new second as Position, which replaces Playing at once: both
// mean the stream plays.
inline bool IsPlayState(int state) { return state == E_AV_State_Playing || state == E_AV_State_Position; }

class CAVPlayer;
// (player, is-video-stream flag, extra pointer)
using AVPlayerCallback = void (*)(CAVPlayer* player, bool isVideo, void* extra);

// The statistics counters both back-ends report, in the order of LibVLC's record.
struct AVStats {
    int32_t readBytes;
    float inputBitrate;
    int32_t demuxReadBytes;
    float demuxBitrate;
    int32_t demuxCorrupted;
    int32_t demuxDiscontinuity;
    int32_t decodedVideo;
    int32_t decodedAudio;
    int32_t displayedPictures;
    int32_t lostPictures;
    int32_t playedAudioBuffers;
    int32_t lostAudioBuffers;
    int32_t sentPackets;
    int32_t sentBytes;
    float sendBitrate;
};

class CAVPlayer {
public:
    // view: the pane's window, which the player draws into and posts its messages to.
    // context: the caller's open-context block (borrowed).
    CAVPlayer(HWND view, void* context);
    virtual ~CAVPlayer();
    CAVPlayer(const CAVPlayer&) = delete;
    CAVPlayer& operator=(const CAVPlayer&) = delete;

    virtual int GetType() const { return 0; }
    virtual bool OpenFile(const char* name, const char* path, HWND view, void* context);
    virtual bool OpenLive(const char* name, const char* url, HWND view, void* context, bool reset, int flags,
                          int mode, UINT messageId);
    virtual bool OpenPlayback(const char* name, const char* url, int64_t start, int64_t end, HWND view,
                              void* context, bool reset, int flags, int unused, UINT messageId);
    virtual bool MakeCall(const char* streamName, const char* url, int flag, const char* announce, int unused);
    virtual bool ArmOpenedEvent();
    virtual bool WaitOpened(int seconds);
    virtual bool Replay();
    virtual bool StepBack(int value);
    bool GetStateFlag() const { return m_streamFlag; }
    virtual int Play();
    int CheckReplay();
    virtual void ApplyRate();
    virtual int NormalSpeed();
    virtual int Faster();
    virtual int Slower();
    virtual int Pause();
    virtual int Stop(bool libraryFlag, bool quiet);
    virtual int StopEx(bool libraryFlag, bool quiet);
    virtual int SleepStop(bool libraryFlag, bool quiet);
    virtual int HangCall();
    // Readies the player for the call of the phone it shows (true when one can come).
    virtual bool ExpectCall() { return false; }
    virtual void Release();
    virtual int Record(const char* path, bool videoStream);
    virtual int Demux(bool videoStream, int value1, int value2);
    virtual int Snapshot(const char* path, int width, int height);
    virtual int AudioBypass(bool apply, bool on);
    virtual bool IsBusy();
    virtual void SetVolume(int volume);
    virtual void VolumeUp();
    virtual void VolumeDown();
    virtual int Mute(bool on);
    virtual void SetDisplay(int fit, int aspectType, int scaleKind, int which);
    virtual void Rotate90();
    virtual void Rotate270();
    virtual void Reserved35() {}
    virtual void Reserved36() {}
    virtual void SetTime(int seconds);
    virtual void JumpForward();
    virtual void JumpBack();
    virtual int SetDraw(int mode);
    virtual int Mark(bool on, const RECT* rect, int value);
    virtual int SendTalkMessage(const char* text);
    virtual bool IsPlaying(bool videoStream);
    virtual bool IsEnded(bool videoStream);
    virtual bool IsPlayingNow(bool videoStream);
    virtual bool IsRecording(bool videoStream);
    virtual bool IsDemuxing();
    virtual int GetPosition();
    virtual int64_t GetLength();
    virtual int64_t GetTime();
    virtual int GetVolume();
    virtual void ReadMediaInfo() {}
    // False when nothing new was read; a byte delta of -1 then means the last read was too
    // recent (within the same or the next whole second), not that the stream is stalled.
    virtual bool GetStats(bool videoStream, int* byteDelta, int* secondsSinceTalk, AVStats* block);
    virtual void NotifyOwner() {}

    int GetState() const { return m_state; }
    // What the last failed snapshot or recording said: what failed and why (the player
    // library's record; empty while none failed). UI thread.
    const std::string& LastError() const { return m_lastError; }
    // The current open's generation; a callback reads it to tag its event with the open.
    uint32_t Generation() const { return m_generation.load(); }
    const std::string& Name() const { return m_name; }   // the open's display name
    float GetRate() const { return m_rate; }
    HWND GetView() const { return m_view; }
    void* GetContext() const { return m_context; }
    int GetVideoWidth() const { return m_videoWidth; }
    int GetVideoHeight() const { return m_videoHeight; }
    int GetPlaybackSecond() const { return m_playbackSecond; }
    // The pool gives each slot its delivery lock (held while an event is handled).
    void SetDeliveryLock(CRITICAL_SECTION* lock) { m_deliveryLock = lock; }

    // Set by the owners (the calling modules decide who sets what).
    int m_playerNumber = 0;
    std::atomic<bool> m_watchdog{false};   // read on the event thread
    char m_peerName[128] = {};
    void* m_userData = nullptr;
    AVPlayerCallback OnConnecting = nullptr;
    AVPlayerCallback OnPlaying = nullptr;
    AVPlayerCallback OnEvent28 = nullptr;
    AVPlayerCallback OnTalkMessage = nullptr;
    AVPlayerCallback OnTimeChanged = nullptr;
    AVPlayerCallback OnEnd = nullptr;
    AVPlayerCallback OnStop = nullptr;
    AVPlayerCallback OnPause = nullptr;
    AVPlayerCallback OnFailure = nullptr;
    AVPlayerCallback OnSpare = nullptr;

protected:
    // The back-end's rate call on its stream; false without a stream (a plain player has none).
    virtual bool SetStreamRate(float rate);
    // Sets the state, writes the event line and calls the callback (on the event thread).
    void Deliver(video::PlayerLog* log, int state, bool videoStream, AVPlayerCallback callback, void* extra);
    void PostToView(WPARAM wp, LPARAM lp) const;
    // True (and logged) once the platform has ended the session: its streams are its traffic
    // too, so no stream of it is opened again (local files still play).
    bool RefusedAfterSession(video::PlayerLog* log, const char* url) const;
    // Waits for the stop event at most timeoutMs while dispatching window messages.
    bool WaitStopPumping(DWORD timeoutMs);
    void ResetForOpen();   // the reset argument of the open operations
    // Enter/leave the slot's delivery lock (no-op for a heap player).
    void LockDelivery() const;
    void UnlockDelivery() const;
    static uint32_t NextGeneration();
    // A file path handed over in UTF-8 (Windows or Unix form) as native libraries need it.
    static std::string NativePath(const char* utf8Path);

    bool m_streamFlag = true;
    int m_mode = 0;
    std::atomic<int> m_stopRequested[2] = {{0}, {0}};   // [0] video, [1] talk
    std::string m_name;
    std::string m_url;
    std::string m_stopText;
    int m_flags = 0;
    UINT m_messageId = 0;
    std::atomic<int> m_state{E_AV_State_Idle};
    // Written on the event thread, read on the UI thread.
    std::atomic<int> m_playbackSecond{0};
    int m_previousSecond = 0;
    void* m_context = nullptr;
    HWND m_view = nullptr;
    bool m_talkRecord = false;
    bool m_demux = false;
    bool m_videoRecord = false;
    std::atomic<bool> m_released{false};
    std::string m_audioDesc;
    int m_audioProps[3] = {};
    std::string m_videoDesc;
    int m_videoProps[3] = {};
    int m_trackId = -1;
    std::atomic<DWORD> m_watchdogStamp{0};
    int64_t m_openTime = 0;
    int64_t m_playingTime = 0;
    platform::OwnedHandle m_stopEvent;
    std::atomic<int> m_played[2] = {{0}, {0}};           // [0] video, [1] talk: 0, 1 playing, -1 done
    float m_rate = 1.0f;
    std::atomic<int> m_videoWidth{0};                    // written on both threads
    std::atomic<int> m_videoHeight{0};
    int m_volume = 100;                                  // the operator's scale, 0-100
    AVStats m_statsCache = {};
    int64_t m_statsTime = 0;
    std::atomic<uint32_t> m_generation{0};               // of the current open; events carry it
    CRITICAL_SECTION* m_deliveryLock = nullptr;
    std::string m_lastError;
};
