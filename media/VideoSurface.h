#pragma once
// Draws a VideoFrames picture into a window the player does not own (the pane): a window
// subclass paints on the pane's own (UI) thread, on WM_PAINT and when the frame batch of that
// thread paints the new pictures. Attach, Detach and the destructor run on the window's thread.
#include "media/DisplayGeometry.h"
#include "media/VideoFrames.h"

#include <windows.h>
#include <pthread.h>
#include <functional>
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

    // Marking the picture. Rectangles are in the picture's own pixels (the source size).
    struct Marked {
        int width = 0;    // the picture's size the rectangle is measured in
        int height = 0;
        RECT rect = {};
    };
    using MarkDone = std::function<void(const Marked&)>;
    // While on, the left button drawn over the picture outlines a rectangle (shown while the
    // button is held) that goes to done on release; the pane gets none of these presses.
    // The window's thread.
    void SetMarking(bool on, MarkDone done);
    bool Marking() const { return m_marking; }
    // The mark shown over every picture; null clears it. Any Win32 thread.
    void SetMark(const RECT* pictureRect);
    bool HasMark() const;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);
    bool Paint(HDC dc);
    // Where the whole picture lands in the pane and the size it is measured in.
    DisplayRect PictureRect(int* width, int* height) const;
    void DrawMarks(HDC dc, const DisplayRect& to, int width, int height);
    bool OnMouse(UINT msg, LPARAM lp);

    std::shared_ptr<VideoFrames> m_frames;
    HWND m_window = nullptr;
    platform::WindowDC m_dc;          // the pane's drawing context, kept while attached
    std::atomic<uint32_t> m_painted{0};
    mutable pthread_mutex_t m_modeLock = PTHREAD_MUTEX_INITIALIZER;
    DisplayMode m_mode;
    RECT m_mark = {};                 // under m_modeLock; empty: no mark
    bool m_marking = false;           // window's thread only, as are the drag fields
    MarkDone m_markDone;
    FramePixels m_turned;             // the window's thread: the turned and the fitted picture,
    FramePixels m_fitted;             // kept for the next one of the same size
    bool m_dragging = false;
    POINT m_dragFrom = {};
    POINT m_dragTo = {};
};

}  // namespace media
