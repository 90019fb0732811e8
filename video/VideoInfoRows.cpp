/*
 * Describes the statistics dialog as a table in which a row carries its label, unit, value kind
 * and a pointer to an AVStats member. VideoInfoValueText follows that pointer into the stats it is
 * given and formats by kind, so another counter of a known kind needs only a table entry.
 */
#include "video/VideoInfoRows.h"

namespace video {

namespace {
constexpr wchar_t kKiB[] = L"KiB";
constexpr wchar_t kKbps[] = L"kb/s";

// These helpers keep kind and member pointer in step: a group row has neither pointer, the others
// exactly the one their kind reads.
VideoInfoRow Group(const wchar_t* label) { return {label, L"", StatsValue::None, nullptr, nullptr}; }
VideoInfoRow Count(const wchar_t* label, int32_t AVStats::*field, const wchar_t* unit = L"") {
    return {label, unit, StatsValue::Count, field, nullptr};
}
VideoInfoRow Bytes(const wchar_t* label, int32_t AVStats::*field) {
    return {label, kKiB, StatsValue::KiB, field, nullptr};
}
VideoInfoRow Rate(const wchar_t* label, float AVStats::*field) {
    return {label, kKbps, StatsValue::Kbps, nullptr, field};
}
}  // namespace

const std::vector<VideoInfoRow>& VideoInfoRows() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<VideoInfoRow> rows = {
        Group(L"音频"),
        Count(L"      已解码", &AVStats::decodedAudio),
        Count(L"      已播放", &AVStats::playedAudioBuffers),
        Count(L"      丢失", &AVStats::lostAudioBuffers),
        Group(L"视频"),
        Count(L"      已解码", &AVStats::decodedVideo),
        Count(L"      已显示", &AVStats::displayedPictures),
        Count(L"      丢失", &AVStats::lostPictures),
        Group(L"输入/读取"),
        Bytes(L"      媒体数据尺寸", &AVStats::readBytes),
        Rate(L"      输入位率", &AVStats::inputBitrate),
        Bytes(L"      已去复用的数据尺寸", &AVStats::demuxReadBytes),
        Rate(L"      内容位率", &AVStats::demuxBitrate),
        Count(L"      已丢弃（已损坏）", &AVStats::demuxCorrupted),
        Count(L"      已丢弃（非连续）", &AVStats::demuxDiscontinuity),
        Group(L"输出/已写/已发"),
        Count(L"      已发送", &AVStats::sentPackets, L"包"),
        Bytes(L"      已发送", &AVStats::sentBytes),
        Rate(L"      上行位率", &AVStats::sendBitrate),
    };
    return rows;
}

// A counter of -2147483648 reads as 2147483648 bytes and gives 2097152 KiB; 1023 bytes give 0.
int64_t KiBFromBytes(int32_t bytes) { return int64_t(uint32_t(bytes)) / 1024; }

// A rate of 0.25 gives 2000 kb/s.
double KbpsFromBytesPerMicrosecond(float rate) { return double(rate) * 8000.0; }

CString VideoInfoValueText(const VideoInfoRow& row, const AVStats& stats) {
    CString text;
    // The kind decides which pointer is followed; following a null one would be undefined.
    switch (row.kind) {
    case StatsValue::None:
        break;
    case StatsValue::Count:
        text.Format(L"%d", stats.*row.count);
        break;
    case StatsValue::KiB:
        text.Format(L"%lld", (long long)KiBFromBytes(stats.*row.count));
        break;
    case StatsValue::Kbps:
        text.Format(L"%.2f", KbpsFromBytesPerMicrosecond(stats.*row.rate));
        break;
    }
    return text;
}

}  // namespace video
