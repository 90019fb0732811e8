#pragma once
// The LibVLC player back-end. Pictures are rendered into memory and drawn into the pane on
// the UI thread; rtsp:// addresses go through the in-process FFmpeg ingest. LibVLC's events
// reach one Win32 bridge thread of the back-end, which handles the states of the open they
// belong to (older opens' events are dropped).
#include "media/DisplayGeometry.h"
#include "video/CAVPlayer.h"

#include <memory>

namespace media {
class PlaySession;
enum class SessionEvent : int;
struct BridgeEvent;
}
struct libvlc_instance_t;

class CAVPlayerVLC : public CAVPlayer {
public:
    CAVPlayerVLC(HWND view, void* context);
    ~CAVPlayerVLC() override;
    // Pooled: `new` is the pool's business, `delete` gives the slot back.
    static void* operator new(size_t) = delete;
    static void operator delete(void* p);

    // One-time start with the LibVLC arguments; the opens call it with none when needed.
    static bool InitPlay(int argc, const char* const* argv);
    // The application's exit path: releases LibVLC; later deletes no longer touch it.
    static void ShutdownPlay();
    // Stops every player of the pool as the operator's stop would (UI thread): the platform
    // ended the session, and its streams must not go on.
    static void StopAllPlayers();
    static libvlc_instance_t* Instance();

    int GetType() const override { return 1; }
    bool OpenFile(const char* name, const char* path, HWND view, void* context) override;
    bool OpenLive(const char* name, const char* url, HWND view, void* context, bool reset, int flags, int mode,
                  UINT messageId) override;
    bool Replay() override;
    int Play() override;
    int Pause() override;
    int Stop(bool libraryFlag, bool quiet) override;
    int StopEx(bool libraryFlag, bool quiet) override;
    int SleepStop(bool libraryFlag, bool quiet) override;
    void Release() override;
    int Record(const char* path, bool videoStream) override;
    int Snapshot(const char* path, int width, int height) override;
    void SetVolume(int volume) override;
    void VolumeUp() override;
    void VolumeDown() override;
    void SetDisplay(int fit, int aspectType, int scaleKind, int which) override;
    void Rotate90() override;
    void Rotate270() override;
    void SetTime(int seconds) override;
    void JumpForward() override;
    void JumpBack() override;
    bool IsPlaying(bool videoStream) override;
    bool IsEnded(bool videoStream) override;
    bool IsPlayingNow(bool videoStream) override;
    bool IsRecording(bool videoStream) override;
    int GetPosition() override;
    int64_t GetLength() override;
    int64_t GetTime() override;
    int GetVolume() override;
    void ReadMediaInfo() override;
    bool GetStats(bool videoStream, int* byteDelta, int* secondsSinceTalk, AVStats* block) override;
    void NotifyOwner() override;

    // Pictures painted into the pane so far (tests and the benchmark read it).
    uint32_t PaintedFrames() const;
    // The fill, ratio and scale the renderer uses now.
    media::DisplayMode DisplayMode() const { return m_display; }

private:
    bool OpenSession(const std::string& url, bool isFile, bool live);
    void DropSession();
    bool SetStreamRate(float rate) override;
    int StopStream(bool quiet, bool wait, bool pump);
    void HandleEvent(int kind, int64_t value);
    void OnStreamFinished();
    void OnEndReached();
    static void OnSessionEvent(void* cookie, uint32_t generation, media::SessionEvent event, int64_t value);
    static void OnBridgeEvent(const media::BridgeEvent& event);

    std::unique_ptr<media::PlaySession> m_session;   // created, driven and destroyed on the UI thread
    int m_rotation = 0;
    media::DisplayMode m_display;   // kept across reopens, like the rotation
};

// Takes a free LibVLC player slot and constructs the player in it; null when all 32 are taken.
CAVPlayerVLC* AllocPlayerVLC(HWND view, void* context);
int FreePlayerSlotsVLC();
