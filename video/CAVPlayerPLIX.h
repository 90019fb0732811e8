#pragma once
// The closed-library player back-end: every stream through the player library's handles (a
// video handle and a talk handle per player). The library calls OnLibraryEvent on its own
// Win32 event thread; the player is found by handle, so events of released handles (never
// reused) reach nobody.
#include "video/CAVPlayer.h"

struct libplix_instance_t;
struct plixplay_marked_t;
class SipAgent;
struct SipCall;
struct SipIncomingMessage;

class CAVPlayerPLIX : public CAVPlayer {
public:
    CAVPlayerPLIX(HWND view, void* context);
    ~CAVPlayerPLIX() override;
    static void* operator new(size_t) = delete;
    static void operator delete(void* p);

    // One-time start with the voice settings lines. True only when the library instance and
    // the SIP voice agent both exist; video plays through the instance either way.
    static bool InitPlay(int argc, const char* const* argv);
    // The application's exit path: deletes the library instance.
    static void ShutdownPlay();
    // The platform ended the session: every open call gets its BYE and its talk stops, then
    // the agent stops (no keepalive, no registration refresh). Video still plays. UI thread.
    static void EndVoiceSession();
    // Stops every player of the pool, cameras, recordings and phones (UI thread): the platform
    // ended the session, and its streams must not go on.
    static void StopAllPlayers();
    static libplix_instance_t* Instance();
    // The start-up error text ("" after a clean start).
    static const char* ErrorText();
    static bool SipRegister();
    // The voice agent (null until a start with voice settings succeeded).
    static SipAgent* Agent();
    // The ring sound is playing; how many times it started (for the talk's tests).
    static bool Ringing();
    static int RingCount();

    // The operator calls this player's phone: its call (from the SIP server only) will be
    // answered on a free local port and its talk opened in this player.
    bool ExpectCall() override;
    // RTP packets of the running talk; false without one.
    bool TalkCounters(uint32_t* sent, uint32_t* received);

    int GetType() const override { return 2; }
    bool OpenLive(const char* name, const char* url, HWND view, void* context, bool reset, int flags, int mode,
                  UINT messageId) override;
    bool OpenPlayback(const char* name, const char* url, int64_t start, int64_t end, HWND view, void* context,
                      bool reset, int flags, int unused, UINT messageId) override;
    bool MakeCall(const char* streamName, const char* url, int flag, const char* announce, int unused) override;
    bool ArmOpenedEvent() override;
    bool WaitOpened(int seconds) override;
    bool Replay() override;
    bool StepBack(int value) override;
    int Play() override;
    int Pause() override;
    int Stop(bool libraryFlag, bool quiet) override;
    int StopEx(bool libraryFlag, bool quiet) override;
    int SleepStop(bool libraryFlag, bool quiet) override;
    int HangCall() override;
    void Release() override;
    int Record(const char* path, bool videoStream) override;
    int Demux(bool videoStream, int value1, int value2) override;
    int Snapshot(const char* path, int width, int height) override;
    int AudioBypass(bool apply, bool on) override;
    bool IsBusy() override;
    void SetVolume(int volume) override;
    void VolumeUp() override;
    void VolumeDown() override;
    int Mute(bool on) override;
    void SetDisplay(int fit, int aspectType, int scaleKind, int which) override;
    void SetTime(int seconds) override;
    int SetDraw(int mode) override;
    int Mark(bool on, const RECT* rect, int value) override;
    int SendTalkMessage(const char* text) override;
    bool IsPlaying(bool videoStream) override;
    bool IsEnded(bool videoStream) override;
    bool IsPlayingNow(bool videoStream) override;
    bool IsRecording(bool videoStream) override;
    bool IsDemuxing() override;
    int GetPosition() override;
    int64_t GetLength() override;
    int64_t GetTime() override;
    int GetVolume() override;
    void ReadMediaInfo() override;
    bool GetStats(bool videoStream, int* byteDelta, int* secondsSinceTalk, AVStats* block) override;
    void NotifyOwner() override;

    int VideoHandle() const { return m_video; }
    int TalkHandle() const { return m_talk; }

private:
    bool OpenStream(const char* name, const char* url, int64_t start, int64_t end, HWND view, void* context,
                    bool reset, int flags, UINT messageId, bool live);
    void InternStop(int stopValue, bool libraryFlag, bool passStopText);
    // Ends the talk handle; hangUpCall also ends the peer's SIP call (and tells it the talk ended).
    void ReleaseTalk(bool hangUpCall = true);
    bool SetStreamRate(float rate) override;
    void HandleEvent(bool video, int event, void* data);
    void OnStreamStopped(bool video);
    void OnMarked(const plixplay_marked_t& drawn);
    static void OnLibraryEvent(int handle, int event, void* data);
    // The agent's events, on its thread: incoming talk text to the peer's player.
    // Call events 2 (accepted: open the talk) and 4 (closed by the phone), on its thread.
    static int OnAgentCall(SipAgent* agent, int event, const SipCall& call);
    static void OnAgentEvent(SipAgent* agent, int event, int result, void* pending, const char* text,
                             const SipIncomingMessage* msg);

    int m_video = 0;
    int m_talk = 0;
    std::string m_callUrl;
    platform::OwnedHandle m_openedEvent;
    // The library's events 28 and 29 (a text for the owner's talk-message callback).
    enum { kLibraryEvent28 = 28, kLibraryEventText = 29 };

    std::atomic<int> m_drawMode{0};
    std::atomic<int> m_drawOn{0};   // set on the UI thread, read on the event thread
    RECT m_mark = {};
    std::atomic<int64_t> m_talkStart{0};   // set on the event thread, read by GetStats
};

CAVPlayerPLIX* AllocPlayerPLIX(HWND view, void* context);
int FreePlayerSlotsPLIX();
// The player whose peer name is peer; when none carries it, the player whose call is being
// set up (the pending player), else null.
CAVPlayerPLIX* FindPlayerByPeer(const char* peer, CAVPlayerPLIX* pending);
// The player holding handle; isVideo tells which of its handles it is.
CAVPlayerPLIX* FindPlayerByHandle(int handle, bool* isVideo);
