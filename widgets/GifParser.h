#pragma once
// Reads the block structure of a GIF file and cuts it into one-frame GIF files, each with
// its position, delay and disposal. Window-free; every read is bounded by the data size,
// so a truncated or crafted file yields the frames before the damage and nothing more.
#include <cstddef>
#include <cstdint>
#include <vector>

struct GifFrameData {
    int left = 0, top = 0, width = 0, height = 0;
    int delay = -1;             // hundredths of a second; -1 without a graphic control extension
    int disposal = 0;           // 0-7 from the graphic control extension
    std::vector<uint8_t> gif;   // a complete one-frame GIF file
};

struct GifInfo {
    bool isGif = false;         // starts with "GIF"
    int width = 0, height = 0;  // logical screen
    bool hasBackground = false;
    uint8_t backgroundRgb[3] = {0, 0, 0};
    int graphicBlocks = 0;      // frames found by walking (0, 1 or 2: enough to tell animated)
};

// The logical screen and whether the data holds one or more frames; false when the data is
// not a GIF or its screen descriptor or colour table is cut short.
bool ReadGifInfo(const uint8_t* data, size_t size, GifInfo* info);
// Every frame up to the first damaged or unrecognised block.
std::vector<GifFrameData> ExtractGifFrames(const uint8_t* data, size_t size);
// How long a frame stays: delay x 10 ms when the delay is above 4; else, and for a frame
// without a delay, 100 ms.
unsigned GifFrameDelayMs(int delay);
