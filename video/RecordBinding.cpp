/*
 * Lays search results out on a time ruler and turns picks and steps there into open or seek
 * commands. PiecesFromSearch makes the ordered pieces, and SetPieces turns them into segments
 * counted in seconds from the first start. SelectTime and StepRecord write the chosen record into
 * the shared binding before they call open. The remaining functions keep no state: they map player
 * states, guard layout changes, choose a window and build capture paths.
 */
#include "video/RecordBinding.h"

#include <algorithm>

#include "common/PathSafety.h"
#include "common/TextConvert.h"
#include "common/TimeHelpers.h"
#include "video/PlayerRules.h"

void RecordRulerContext::SetPieces(std::vector<RecordPiece> pieces) {
    Clear();
    m_pieces = std::move(pieces);
    if (m_pieces.empty()) return;
    m_rangeStart = m_pieces.front().start;
    m_rangeEnd = m_pieces.back().end;
    m_viewStart = m_rangeStart;
    // Segments are relative to the range start, which keeps them within 32 bits: pieces 1000-1060
    // and 1100-1200 become 0-60 and 100-200.
    for (const RecordPiece& piece : m_pieces) {
        m_records.push_back(TimeSegment{static_cast<int32_t>(piece.start - m_rangeStart),
                                        static_cast<int32_t>(piece.end - m_rangeStart)});
    }
}

int RecordRulerContext::PieceAt(int64_t t) const {
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        if (m_pieces[i].start < t && t < m_pieces[i].end) return static_cast<int>(i);
    }
    return -1;
}

int RecordRulerContext::CurrentPiece() const {
    if (!m_binding || !m_binding->hasCurrent) return -1;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        // The binding holds a copy of the record, not an index, so address and start time together
        // identify the piece.
        if (m_pieces[i].record.httpUri == m_binding->current.httpUri &&
            m_pieces[i].record.playStartTime == m_binding->current.playStartTime)
            return static_cast<int>(i);
    }
    return -1;
}

void RecordRulerContext::SelectTime(int64_t time) {
    int piece = PieceAt(time);
    if (piece < 0 || !m_binding) return;
    int offset = static_cast<int>(time - m_pieces[piece].start);
    // A pick in the current piece only seeks: with a start of 1000, time 1030 gives offset 30. For
    // another piece the binding is changed first, so it already names the new record when open
    // runs.
    if (piece == CurrentPiece()) {
        if (m_commands.seek) m_commands.seek(offset);
        return;
    }
    m_binding->current = m_pieces[piece].record;
    m_binding->hasCurrent = true;
    if (m_commands.open) m_commands.open(offset);
}

bool RecordRulerContext::StepRecord(bool forward) {
    int piece = CurrentPiece();
    if (piece < 0) return false;
    int next = piece + (forward ? 1 : -1);
    if (next < 0 || next >= static_cast<int>(m_pieces.size())) return false;
    m_binding->current = m_pieces[next].record;
    // The view moves to the new piece only after open has answered 0.
    if (!m_commands.open || m_commands.open(0) != 0) return false;
    m_viewStart = m_pieces[next].start;
    return true;
}

std::vector<RecordPiece> PiecesFromSearch(std::vector<VideoFileInfo> records, const DeviceInfo& device) {
    std::vector<RecordPiece> pieces;
    // Only the first and last start are compared, so the list must already be sorted one way or
    // the other.
    if (records.size() > 1 &&
        ParseDateTime(records.front().playStartTime.c_str()) > ParseDateTime(records.back().playStartTime.c_str()))
        std::reverse(records.begin(), records.end());
    int n = 0;
    for (VideoFileInfo& record : records) {
        RecordPiece piece;
        piece.start = ParseDateTime(record.playStartTime.c_str());
        piece.end = ParseDateTime(record.playEndTime.c_str());
        // Skipped before n is raised, so the numbers in the names stay consecutive.
        if (piece.start <= 0 || piece.end < piece.start) continue;
        // Record texts are in the ANSI code page, as the API keeps them.
        CString suffix;
        suffix.Format(L" 片段-%d", ++n);
        record.name = device.name + WideToAnsi(suffix);
        record.deviceNum = device.value;
        record.deviceName = device.name;
        record.deviceId = device.deviceId;
        piece.record = record;
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

const char* PlaybackStateName(int state) {
    const char* name = video::StateName(state);
    return name && *name ? name : "Unknown";
}

int ReflectorStateOf(int playerState) {
    switch (playerState) {
    case 1: case 2: case 10: return 0;
    case 3: return 3;
    case 4: return 4;
    case 5: case 6: case 13: return 6;
    default: return 11;
    }
}

int WindowCountForLayoutIndex(int index) {
    static const int kCounts[] = {1, 4, 6, 7, 8, 9, 10, 13, 16};
    if (index < 0 || index >= static_cast<int>(sizeof kCounts / sizeof kCounts[0])) return -1;
    return kCounts[index];
}

int LayoutChangeBlocker(const std::vector<bool>& playing, int newCount) {
    // With newCount 4 and only window 6 playing, the loop finds index 5 and returns 6; a negative
    // count is taken as 0.
    for (int i = std::max(newCount, 0); i < static_cast<int>(playing.size()); ++i) {
        if (playing[i]) return i + 1;
    }
    return 0;
}

int ChooseWindow(const std::vector<bool>& playing, int focused, bool forceFocused, int shown) {
    int count = static_cast<int>(playing.size());
    if (focused < 0 || focused >= count) return count > 0 ? 0 : -1;
    // This test comes before forceFocused, so an idle focused window gives way to the one showing
    // the recording even when the focused one was asked for.
    if (!playing[focused] && shown >= 0 && shown < count) return shown;
    if (forceFocused || !playing[focused]) return focused;
    // With windows 0 and 2 playing, window 1 idle and focus on 0, this returns 1.
    for (int i = 0; i < count; ++i) {
        if (i != focused && !playing[i]) return i;
    }
    return focused;
}

CString CapturePathIn(const CString& folder, const CString& name, const SYSTEMTIME& now, unsigned tick) {
    CString stamped;
    stamped.Format(L"%s_%04d%02d%02d-%02d%02d%02d-%03d", SafeFileNameComponent(name).GetString(), now.wYear,
                   now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, static_cast<int>(tick % 1000));
    return PathInFolder(folder, stamped);
}
