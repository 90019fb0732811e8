#include "media/VideoFrames.h"

#include <algorithm>
#include <cstring>
#include <vlc/vlc.h>
#include "platform/Owned.h"

namespace media {

VideoFrames::VideoFrames(std::function<void()> onFrame) : m_onFrame(std::move(onFrame)) {
    pthread_mutex_init(&m_lock, nullptr);
}

VideoFrames::~VideoFrames() {
    pthread_mutex_destroy(&m_lock);
}

void VideoFrames::AttachTo(libvlc_media_player_t* player) {
    libvlc_video_set_callbacks(player, &VideoFrames::Lock, &VideoFrames::Unlock, &VideoFrames::Display, this);
    libvlc_video_set_format_callbacks(player, &VideoFrames::Format, &VideoFrames::Cleanup);
}

void VideoFrames::SetTargetSize(int width, int height) {
    m_targetWidth = width > 0 ? width : 0;
    m_targetHeight = height > 0 ? height : 0;
}

void VideoFrames::SetTargetMode(const DisplayMode& mode) {
    platform::MutexLock lock(m_lock);
    m_targetMode = mode;
}

bool ScaleToPane(int sourceWidth, int sourceHeight, int paneWidth, int paneHeight) {
    // Scaling down to the pane rides on the colour conversion (one pass) and spares the
    // drawing a large picture. A pane nearly the source's size is not worth it: a scaled
    // conversion costs more than the plain one plus the drawing's own pass over a few lines
    // less. Never scale up here: the drawing does that without a larger picture to convert.
    if (paneWidth <= 0 || paneHeight <= 0)
        return false;
    return int64_t(paneWidth) * 10 < int64_t(sourceWidth) * 9 || int64_t(paneHeight) * 10 < int64_t(sourceHeight) * 9;
}

void DecodeSize(int sourceWidth, int sourceHeight, int paneWidth, int paneHeight, const DisplayMode& mode,
                int rotation, int* width, int* height) {
    *width = std::max(sourceWidth, 2);
    *height = std::max(sourceHeight, 2);
    if (paneWidth <= 0 || paneHeight <= 0)
        return;
    // The rectangle is measured on the picture as shown; the decoder's picture is not turned.
    const bool turned = rotation == 90 || rotation == 270;
    DisplayRect to = DestinationRect(turned ? sourceHeight : sourceWidth, turned ? sourceWidth : sourceHeight,
                                     paneWidth, paneHeight, mode);
    const int w = turned ? to.Height() : to.Width();
    const int h = turned ? to.Width() : to.Height();
    if (!ScaleToPane(sourceWidth, sourceHeight, w, h))
        return;
    // An even width: scaled to an odd one, the colour conversion leaves its fast path and costs
    // 1.7 times as much (1920x1080 to 1591x867). The drawing leaves the column over black.
    *width = std::max(std::min(sourceWidth, w) & ~1, 2);
    *height = std::max(std::min(sourceHeight, h), 2);
}

unsigned VideoFrames::Format(void** opaque, char* chroma, unsigned* width, unsigned* height,
                             unsigned* pitches, unsigned* lines) {
    auto* self = static_cast<VideoFrames*>(*opaque);
    // Hardware decoders' opaque surfaces cannot reach memory: refuse them at once, so that
    // the decoder goes on to software pictures.
    static const char* const kOpaque[] = {"VAOP", "VDV0", "VDV2", "VDV4", "DX09", "DX11", "D11O", "D11V"};
    for (const char* fourcc : kOpaque)
        if (memcmp(chroma, fourcc, 4) == 0)
            return 0;
    self->m_sourceWidth = int(*width);
    self->m_sourceHeight = int(*height);
    self->m_shownWidth = 0;
    self->m_shownHeight = 0;
    platform::MutexLock lock(self->m_lock);
    int w = 0, h = 0;
    DecodeSize(int(*width), int(*height), self->m_targetWidth, self->m_targetHeight, self->m_targetMode,
               self->m_rotation, &w, &h);
    memcpy(chroma, "RV32", 4);
    *width = unsigned(w);
    *height = unsigned(h);
    *pitches = unsigned(w) * 4;
    *lines = unsigned(h);
    self->m_width = w;
    self->m_height = h;
    self->m_ready = -1;
    for (int i = 0; i < kBuffers; ++i) {
        self->m_buffers[i].assign(size_t(w) * 4 * size_t(h) + 64, 0);
        self->m_locked[i] = false;
    }
    return 1;
}

void VideoFrames::Cleanup(void*) {}

void* VideoFrames::Lock(void* opaque, void** planes) {
    auto* self = static_cast<VideoFrames*>(opaque);
    platform::MutexLock lock(self->m_lock);
    int pick = 0;
    while (pick < kBuffers && (pick == self->m_ready || self->m_locked[pick]))
        ++pick;
    if (pick == kBuffers)
        pick = (self->m_ready + 1) % kBuffers;   // cannot happen with one picture in flight
    self->m_locked[pick] = true;
    planes[0] = self->m_buffers[pick].data();
    return reinterpret_cast<void*>(intptr_t(pick));
}

void VideoFrames::Unlock(void* opaque, void* picture, void* const*) {
    auto* self = static_cast<VideoFrames*>(opaque);
    platform::MutexLock lock(self->m_lock);
    self->m_locked[intptr_t(picture)] = false;
}

void VideoFrames::Display(void* opaque, void* picture) {
    auto* self = static_cast<VideoFrames*>(opaque);
    {
        platform::MutexLock lock(self->m_lock);
        self->m_ready = int(intptr_t(picture));
    }
    ++self->m_frameCount;
    if (self->m_onFrame)
        self->m_onFrame();
}

bool VideoFrames::WithNewest(const std::function<void(const uint8_t*, int, int)>& draw) const {
    platform::MutexLock lock(m_lock);
    if (m_ready < 0)
        return false;
    draw(m_buffers[m_ready].data(), m_width, m_height);
    return true;
}

FramePixels VideoFrames::CopyNewest() const {
    FramePixels copy;
    WithNewest([&](const uint8_t* bits, int width, int height) {
        copy.width = width;
        copy.height = height;
        copy.bits.assign(bits, bits + size_t(width) * 4 * size_t(height));
    });
    return copy;
}

void RotatePixels(const uint8_t* bits, int width, int height, int degrees, FramePixels* out) {
    bool swap = degrees == 90 || degrees == 270;
    out->width = swap ? height : width;
    out->height = swap ? width : height;
    out->bits.resize(size_t(width) * size_t(height) * 4);
    auto* src = reinterpret_cast<const uint32_t*>(bits);
    auto* dst = reinterpret_cast<uint32_t*>(out->bits.data());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int dx = x, dy = y;
            if (degrees == 90) {
                dx = height - 1 - y;
                dy = x;
            } else if (degrees == 180) {
                dx = width - 1 - x;
                dy = height - 1 - y;
            } else if (degrees == 270) {
                dx = y;
                dy = width - 1 - x;
            }
            dst[size_t(dy) * out->width + dx] = src[size_t(y) * width + x];
        }
    }
}

void ScalePixels(const uint8_t* bits, int width, int height, int toWidth, int toHeight, int partLeft, int partTop,
                 int partWidth, int partHeight, FramePixels* out) {
    out->width = std::max(partWidth, 0);
    out->height = std::max(partHeight, 0);
    out->bits.resize(size_t(out->width) * size_t(out->height) * 4);
    if (out->width == 0 || out->height == 0 || width <= 0 || height <= 0 || toWidth <= 0 || toHeight <= 0)
        return;
    // Source positions in 16.16 fixed point, each output pixel sampled at its centre.
    const int64_t stepX = (int64_t(width) << 16) / toWidth;
    const int64_t stepY = (int64_t(height) << 16) / toHeight;
    const int64_t firstX = stepX / 2 + stepX * partLeft;
    auto* src = reinterpret_cast<const uint32_t*>(bits);
    auto* dst = reinterpret_cast<uint32_t*>(out->bits.data());
    int previousRow = -1;
    for (int y = 0; y < out->height; ++y) {
        uint32_t* line = dst + size_t(y) * out->width;
        const int row = std::min(int((stepY / 2 + stepY * (partTop + y)) >> 16), height - 1);
        if (row == previousRow) {   // enlarged: the line above again
            memcpy(line, line - out->width, size_t(out->width) * 4);
            continue;
        }
        previousRow = row;
        const uint32_t* from = src + size_t(row) * width;
        int64_t at = firstX;
        for (int x = 0; x < out->width; ++x, at += stepX)
            line[x] = from[std::min(int(at >> 16), width - 1)];
    }
}

}  // namespace media
