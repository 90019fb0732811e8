#pragma once
// Draws a VideoFrames picture into a window the player does not own (the pane): a window
// subclass paints on the pane's own (UI) thread, on WM_PAINT and when the frame batch of that
// thread paints the new pictures. Attach, Detach and the destructor run on the window's thread.
#include "media/DisplayGeometry.h"
#include "media/VideoFrames.h"

#include <windows.h>
#include <pthread.h>
#include <memory>

#include "platform/Handles.h"

namespace media {

class VideoSurface {
public:
    explicit VideoSurface(std::shared_ptr<VideoFrames> frames);
    ~VideoSurface();
    VideoSurface(const VideoSurface&) = delete;
    VideoSurface& operator=(const VideoSurface&) = delete;

    bool Attach(HWND window);
    void Detach();
    HWND Window() const { return m_window; }
    // Posted to the attached window when a new picture is ready and the frame batch does not
    // take it (it could not make its window).
    static UINT FrameMessage();
    // A new picture is ready: joins the frame batch unless already waiting there. Call from a
    // bridge thread whose flush runs FrameBatch::Flush.
    void RequestPaint();
    // The frame batch, on the window's thread: paints the newest picture.
    void PaintNewest();
    // The frame batch: the picture will not be painted; the next one may ask again.
    void PaintDropped() { m_frames->ClearPaintPending(); }
    uint32_t PaintedFrames() const { return m_painted; }
    // Fill, ratio and scale of the picture in the pane; any Win32 thread. Repaints the pane.
    void SetDisplayMode(const DisplayMode& mode);
    DisplayMode GetDisplayMode() const;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);
    bool Paint(HDC dc);

    std::shared_ptr<VideoFrames> m_frames;
    HWND m_window = nullptr;
    platform::WindowDC m_dc;          // the pane's drawing context, kept while attached
    std::atomic<uint32_t> m_painted{0};
    mutable pthread_mutex_t m_modeLock = PTHREAD_MUTEX_INITIALIZER;
    DisplayMode m_mode;
};

}  // namespace media
