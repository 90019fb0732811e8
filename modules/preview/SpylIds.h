#pragma once
// Messages, timers and command ids of the video browsing panel.
#include <windows.h>

#include "resources/preview_res.h"

constexpr UINT MSG_SPYL_GET_DEVICE_URL = 1547;   // wParam the AnsyncReceiver, lParam the request id
constexpr UINT MSG_SPYL_PLAYER_EVENTS = 1548;    // player reports are queued (PlayerEventQueue)

constexpr UINT IDC_SPYL_RIGHT_PANE = 4104;        // the RIGHT view's pane

constexpr UINT_PTR TIMER_SPYL_WATCH = 54000;     // 2000 ms
constexpr UINT_PTR TIMER_SPYL_WATCH2 = 54002;    // 2200 ms
constexpr UINT_PTR TIMER_SPYL_PATROL = 55001;

// Family command codes beyond the shell's CMD_WATCH_PLAY and CMD_WATCH_STOP.
constexpr int CMD_SPYL_WINDOW_COUNT = 0;
constexpr int CMD_SPYL_WINDOW_COUNT2 = 1;
constexpr int CMD_SPYL_POPOUT_WINDOW = 11;
constexpr int CMD_SPYL_POPOUT_FULL = 12;
constexpr int CMD_SPYL_TOP_TEXT = 13;
constexpr int CMD_SPYL_LOCK = 14;
constexpr int CMD_SPYL_DEVICE_NAME = 15;
constexpr int CMD_SPYL_WINDOW_MASK = 16;
constexpr int CMD_SPYL_PLAY_WINDOW = 21;
constexpr int CMD_SPYL_PLAY_SYNC = 22;
constexpr int CMD_SPYL_PAUSE = 25;
constexpr int CMD_SPYL_MOUSE_PTZ = 29;
constexpr int CMD_SPYL_PTZ = 30;
constexpr int CMD_SPYL_RECORD = 31;
constexpr int CMD_SPYL_RECORD_OFF = 32;
constexpr int CMD_SPYL_STOP_ALL = 35;
constexpr int CMD_SPYL_SNAPSHOT = 36;
constexpr int CMD_SPYL_SNAPSHOT_PATH = 37;
constexpr int CMD_SPYL_FREEZE = 38;
constexpr int CMD_SPYL_PLAYBACK = 40;
constexpr int CMD_SPYL_STOP_WINDOW = 44;
constexpr int CMD_SPYL_STOP_DEVICE = 45;
constexpr int CMD_SPYL_RESUME = 48;
constexpr int CMD_SPYL_VOICE_CALL = 50;
constexpr int CMD_SPYL_TEXT_CHAT = 51;
constexpr int CMD_SPYL_MARK = 52;
constexpr int CMD_SPYL_PLAY_SELECTED = 53;
constexpr int CMD_SPYL_TALK_STOP = 54;
constexpr int CMD_SPYL_TALK_TEXT = 55;      // payload: the chat line, wide text
constexpr int CMD_SPYL_TALK_STORAGE = 57;
constexpr int CMD_SPYL_TALK_STORAGE_STOP = 58;
constexpr int CMD_SPYL_TALK_STATE = 62;
constexpr int CMD_SPYL_PROGRESS = 63;
constexpr int CMD_SPYL_LAST = 99;

// WM_NOTIFY code of a page tree: a left drag began (the tree's own drag-done notice is -28).
constexpr int kTreeLeftDragNotice = -27;
