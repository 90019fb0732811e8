#pragma once
// Pictures of many panes reach their window thread in one message. A message per picture cost
// the display path a round trip through the wineserver and a wake-up of the window thread each:
// at 16 streams that was more CPU than everything the players do beyond decoding. A bridge
// thread adds the surfaces with a new picture and flushes (one message to each window thread
// that has some); the window thread paints them all.
#include <windows.h>
#include <pthread.h>

#include <vector>

namespace media {

class VideoSurface;

class FrameBatch {
public:
    static FrameBatch& Instance();
    // The bridges' flush: at most one batch per window thread in this time, so at most this
    // much later than the picture came. Half a frame of a 25 fps stream: a stream's pictures
    // never share a batch, and 4 streams wake the window thread about 50 times a second
    // instead of 80-100 (each wake: three wineserver requests and a flush of the surface to X).
    static constexpr DWORD kFlushGapMs = 20;
    static void FlushAll() { Instance().Flush(); }

    // On the surface's window thread: from now on its pictures are painted by that thread.
    bool Register(VideoSurface* surface);
    // On the window thread: forgets the surface, a picture still waiting included.
    void Unregister(VideoSurface* surface);
    // Any thread: the surface has a new picture. False when it is not registered.
    bool Add(VideoSurface* surface);
    // Any Win32 thread: one message to each window thread with pictures waiting.
    void Flush();

    // The message a window thread gets (a message-only window of its own receives it).
    static UINT PaintMessage();

private:
    struct Thread {
        DWORD id = 0;
        HWND window = nullptr;                  // message-only, on that thread
        std::vector<VideoSurface*> surfaces;    // registered
        std::vector<VideoSurface*> waiting;     // with a picture to paint
        bool posted = false;
    };

    FrameBatch();
    Thread* Find(DWORD threadId);
    Thread* Owner(VideoSurface* surface);
    void PaintWaiting(DWORD threadId);
    static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);

    pthread_mutex_t m_lock = PTHREAD_MUTEX_INITIALIZER;
    std::vector<Thread> m_threads;
};

}  // namespace media
