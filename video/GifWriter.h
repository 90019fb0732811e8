#pragma once
// Writes an animated GIF89a that loops forever: one local colour table per frame, frames at the
// top-left corner, LZW codes packed into sub-blocks while they are made (memory stays one frame).
// The logical screen is sized for the largest frame once all frames are known: Finish rewrites
// the header's size. Window-free; the bytes go to a GifSink. One thread at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "video/GifPicture.h"

namespace video {

class GifSink {
public:
    virtual ~GifSink() = default;
    virtual bool Write(const uint8_t* data, size_t sizeBytes) = 0;
    // Writes over bytes already written, `offset` from the start.
    virtual bool Rewrite(size_t offset, const uint8_t* data, size_t sizeBytes) = 0;
};

constexpr int kGifFrameDelayCs = 200;

class GifWriter {
public:
    explicit GifWriter(GifSink* sink) : m_sink(sink) {}     // the sink is borrowed
    // Writes the header and loop block before the first frame. False when the sink fails or
    // the picture is empty or does not hold together (its indices, table and bits).
    bool WriteFrame(const IndexedPicture& picture, int delayCs);
    // The trailer, and the screen size of the largest frame. False with no frame written.
    bool Finish();
    int FrameCount() const { return m_frames; }

private:
    bool WriteHeader(const IndexedPicture& first);
    bool WriteCodes(const IndexedPicture& picture, int minCodeSize);

    GifSink* m_sink;
    int m_frames = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
};

}  // namespace video
