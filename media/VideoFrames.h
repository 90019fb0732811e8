#pragma once
// Decoded pictures in memory. LibVLC renders into these buffers through its video callbacks
// (libvlc_media_player_set_hwnd switches video off on Linux); the UI thread draws the newest
// finished picture. Decoding happens at the size the picture is drawn at in RV32, so drawing
// copies it without a further scaling or colour pass. Window-free; only POSIX locks.
#include "media/DisplayGeometry.h"

#include <pthread.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

struct libvlc_media_player_t;

namespace media {

struct FramePixels {                 // a copy of one picture, 32-bit BGRX, top-down
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;       // width * 4 bytes a line
};

class VideoFrames {
public:
    // onFrame runs on LibVLC's thread after each new picture: it must touch memory only.
    explicit VideoFrames(std::function<void()> onFrame);
    ~VideoFrames();
    VideoFrames(const VideoFrames&) = delete;
    VideoFrames& operator=(const VideoFrames&) = delete;

    // Hooks the callbacks into a player that is not playing yet.
    void AttachTo(libvlc_media_player_t* player);
    // The pane pictures are drawn into (its client size; 0 means unknown) and how they fill it:
    // together they give the size pictures are decoded at.
    void SetTargetSize(int width, int height);
    void SetTargetMode(const DisplayMode& mode);

    // Calls draw with the newest picture under the lock; false when no picture exists yet.
    bool WithNewest(const std::function<void(const uint8_t* bits, int width, int height)>& draw) const;
    FramePixels CopyNewest() const;
    int SourceWidth() const { return m_sourceWidth; }
    int SourceHeight() const { return m_sourceHeight; }
    // The picture's visible size (the source size above may hold the decoder's padding
    // lines); 0 until known, and again after each new format.
    void SetShownSize(int width, int height) {
        m_shownHeight = height;
        m_shownWidth = width;
    }
    int ShownWidth() const { return m_shownWidth; }
    int ShownHeight() const { return m_shownHeight; }
    uint32_t FrameCount() const { return m_frameCount; }

    // Rotation of the drawn picture in degrees clockwise (0, 90, 180, 270).
    void SetRotation(int degrees) { m_rotation = ((degrees % 360) + 360) % 360; }
    int Rotation() const { return m_rotation; }

    // One paint request in flight at a time: true when this call set the flag.
    bool MarkPaintPending() { return !m_paintPending.exchange(true); }
    void ClearPaintPending() { m_paintPending = false; }

private:
    static unsigned Format(void** opaque, char* chroma, unsigned* width, unsigned* height,
                           unsigned* pitches, unsigned* lines);
    static void Cleanup(void* opaque);
    static void* Lock(void* opaque, void** planes);
    static void Unlock(void* opaque, void* picture, void* const* planes);
    static void Display(void* opaque, void* picture);

    static constexpr int kBuffers = 3;
    std::function<void()> m_onFrame;
    mutable pthread_mutex_t m_lock;
    std::vector<uint8_t> m_buffers[kBuffers];
    int m_width = 0;                  // size of the buffers (decoded picture)
    int m_height = 0;
    int m_ready = -1;                 // newest finished picture
    bool m_locked[kBuffers] = {};
    std::atomic<int> m_targetWidth{0};
    std::atomic<int> m_targetHeight{0};
    DisplayMode m_targetMode;         // under m_lock
    std::atomic<int> m_sourceWidth{0};
    std::atomic<int> m_sourceHeight{0};
    std::atomic<int> m_shownWidth{0};
    std::atomic<int> m_shownHeight{0};
    std::atomic<uint32_t> m_frameCount{0};
    std::atomic<int> m_rotation{0};
    std::atomic<bool> m_paintPending{false};
};

// Whether pictures of the source size are decoded at the size they are drawn at: only when
// that is clearly smaller (by more than a tenth in width or height).
bool ScaleToPane(int sourceWidth, int sourceHeight, int paneWidth, int paneHeight);

// The size a picture of the source size is decoded at for a pane of paneWidth x paneHeight
// shown in mode and turned by rotation degrees: the rectangle it is drawn into (its width made
// even), when that is clearly smaller than the source (ScaleToPane), else the source size.
void DecodeSize(int sourceWidth, int sourceHeight, int paneWidth, int paneHeight, const DisplayMode& mode,
                int rotation, int* width, int* height);

// The picture operations of the drawing write into a FramePixels the caller keeps: once it
// has held a picture of the size, the next one of that size allocates nothing.

// Rotates a 32-bit picture clockwise by 90, 180 or 270 degrees.
void RotatePixels(const uint8_t* bits, int width, int height, int degrees, FramePixels* out);

// Scales a 32-bit picture to toWidth x toHeight (nearest pixel, as COLORONCOLOR) and keeps
// only the part from (partLeft, partTop) of partWidth x partHeight of the result.
void ScalePixels(const uint8_t* bits, int width, int height, int toWidth, int toHeight, int partLeft, int partTop,
                 int partWidth, int partHeight, FramePixels* out);

}  // namespace media
