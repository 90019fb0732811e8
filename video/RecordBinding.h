#pragma once
// What the playback and media modules play: a recording's binding (device copy, current
// record, time-ruler context) shared by the tree node that searched it, the window that plays
// it and the player events still queued for it; the ruler context of a search's pieces; the
// queue that carries player events from the library threads to the UI thread.
// Window-free; the panels send the commands.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <windows.h>

#include "api/Records_Device.h"
#include "api/Records_Media.h"
#include "platform/CString.h"
#include "widgets/timeRulerContext.h"

class RecordRulerContext;

struct RecordBinding : std::enable_shared_from_this<RecordBinding> {
    std::atomic<bool> busy{false};
    DeviceInfo device;
    bool hasDevice = false;
    VideoFileInfo current;
    bool hasCurrent = false;
    // Set for files the platform serves and for local files; clear for recordings kept on
    // the device (those seek and stop through the platform).
    bool servedFile = true;
    std::unique_ptr<RecordRulerContext> context;
    bool filled = false;
};
using RecordBindingRef = std::shared_ptr<RecordBinding>;

// One piece of a search on the ruler: its times and its record.
struct RecordPiece {
    int64_t start = 0;
    int64_t end = 0;
    VideoFileInfo record;
};

// The commands a ruler context asks its panel for: open a record at an offset (seconds from
// its start) or seek the playing one. The answer is the panel's result (0 done).
struct RulerCommands {
    std::function<int(int offsetSec)> open;
    std::function<int(int offsetSec)> seek;
};

// The context of a search: every piece on one ruler. A pick inside a piece seeks the current
// record or opens another one; a step moves to the next or previous piece.
class RecordRulerContext : public timeRulerContext {
public:
    RecordRulerContext(RecordBinding* binding, RulerCommands commands)
        : m_binding(binding), m_commands(std::move(commands)) {}

    // Pieces in time order; the full and view range span them, one segment each.
    void SetPieces(std::vector<RecordPiece> pieces);
    const std::vector<RecordPiece>& Pieces() const { return m_pieces; }
    // The piece holding time t strictly inside; -1 when none (a boundary selects nothing).
    int PieceAt(int64_t t) const;
    int CurrentPiece() const;

    void SelectTime(int64_t time) override;
    bool StepRecord(bool forward) override;

private:
    RecordBinding* m_binding;     // the binding owns this context
    RulerCommands m_commands;
    std::vector<RecordPiece> m_pieces;
};

// A search result made into pieces: time order (a list given newest first is reversed),
// each named "<device> 片段-n" and given the device's number and id.
std::vector<RecordPiece> PiecesFromSearch(std::vector<VideoFileInfo> records, const DeviceInfo& device);

// The state name a playback log line shows; the players' own names, "Unknown" outside them.
const char* PlaybackStateName(int state);

// The reflector state a window's player state reports to the tree (3 playing, 4 paused,
// 6 closed or ended, 11 failed); 0 for states that report nothing.
int ReflectorStateOf(int playerState);

// The first window (1-based) beyond the new layout's count that still plays, refusing the
// change; 0 when the change may go ahead. playing[i] tells whether window i+1 plays.
int LayoutChangeBlocker(const std::vector<bool>& playing, int newCount);
// Window count of a layout index 0-8 (1, 4, 6, 7, 8, 9, 10, 13, 16); -1 keeps the current.
int WindowCountForLayoutIndex(int index);

// The window a play command goes to: with the focused one playing (and the command not
// asking for the focused one), the first other window that is idle, else the focused one.
// With the focused one idle, the window that already shows the recording (shown, -1 none)
// takes it rather than opening it a second time.
int ChooseWindow(const std::vector<bool>& playing, int focused, bool forceFocused, int shown = -1);

// A snapshot or local recording path: folder + the safe form of name +
// "_YYYYMMDD-hhmmss-mmm" (the last part the tick count modulo 1000); empty when it would not
// lie inside folder. The caller adds the extension.
CString CapturePathIn(const CString& folder, const CString& name, const SYSTEMTIME& now, unsigned tick);
