#pragma once
// Messages of the panel framework and the family bases: a command reaches its family panel as
// base + command code.
#include <windows.h>

constexpr UINT MSG_POOL_CALLBACK = 1145;       // wParam a PanelMessage, sent to its target
constexpr UINT MSG_POOL_CALLBACK_WND = 1146;   // the same, target = the window it was queued with

constexpr UINT MSG_SPYL_BASE = 1224;
constexpr UINT MSG_LXHF_BASE = 1324;
constexpr UINT MSG_TVWALL_BASE = 1424;
constexpr UINT MSG_MAP_BASE = 1524;
constexpr UINT MSG_JBGL_BASE = 1624;
constexpr UINT MSG_MTGL_BASE = 1724;
constexpr UINT MSG_YWGL_BASE = 1824;
// The supervision report's bar. Its numbers are the playback family's; they never meet, since
// each panel's dispatcher sends only to its own panel window.
constexpr UINT MSG_DDBG_BASE = 1324;

constexpr int CMD_WATCH_PLAY = 20;
constexpr int CMD_WATCH_STOP = 24;
// Layout commands of the grid views: code - 2 is the grid's layout index.
constexpr int CMD_LAYOUT_FIRST = 2;
constexpr int CMD_LAYOUT_LAST = 12;

// Left tab panels' tool bar and messages.
constexpr UINT ID_LEFT_FIND = 4004;
constexpr UINT ID_LEFT_REFRESH = 4003;
constexpr UINT MSG_LXHF_DOWNLIST_ADD = 1377;
constexpr UINT MSG_LXHF_DOWNLIST_TEXT = 1380;   // lParam a new CString; the panel frees it
constexpr UINT MSG_MTGL_DOWNLIST_ADD = 1792;
constexpr UINT MSG_MTGL_DOWNLIST_TEXT = 1793;   // the same
// Posted by a flushRecver to its panel: a failed device-tree load to show (lParam a heap CString).
constexpr UINT MSG_LEFT_REFRESH_FAILED = 1147;
