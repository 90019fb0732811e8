#pragma once
// The rows of the stream statistics dialog and their value texts, window-free. LibVLC keeps
// byte counters and rates in bytes per microsecond; the dialog's units are KiB and kb/s.
#include "platform/Afx.h"
#include "video/CAVPlayer.h"

#include <cstdint>
#include <vector>

namespace video {

enum class StatsValue {
    None,    // a group row
    Count,   // written as it is
    KiB,     // a byte counter
    Kbps,    // a rate in bytes per microsecond
};

struct VideoInfoRow {
    const wchar_t* label;
    const wchar_t* unit;
    StatsValue kind;
    int32_t AVStats::*count;   // Count and KiB rows
    float AVStats::*rate;      // Kbps rows
};

// Every row in the order the dialog shows them (group rows flush left, counters indented).
const std::vector<VideoInfoRow>& VideoInfoRows();

// The 32-bit counter read unsigned (it wraps after 4 GiB, not 2), in whole KiB.
int64_t KiBFromBytes(int32_t bytes);
// bytes/µs x 8 bits x 1,000,000 µs/s / 1000 bits per kb.
double KbpsFromBytesPerMicrosecond(float rate);

// The value column of one row ("" for a group row).
CString VideoInfoValueText(const VideoInfoRow& row, const AVStats& stats);

}  // namespace video
