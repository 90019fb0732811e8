#pragma once
// The TV wall family's commands (sent to the panel as MSG_TVWALL_BASE + code) and the module's
// own window messages.
#include <string>

#include <windows.h>

#include "common/TextConvert.h"
#include "platform/CString.h"

constexpr int kTvCmdWindowCount = 1;
// Payload: the text for the command bar (UTF-16, the sender's).
constexpr int kTvCmdTopText = 13;
constexpr int kTvCmdShowDevice = 21;
constexpr int kTvCmdModeSwitch = 50;
constexpr int kTvCmdPolling = 51;
constexpr int kTvCmdBindInWallMode = 52;
constexpr int kTvCmdBind = 53;

// Outcomes of a big-screen window's player work, handed back as MSG_POOL_CALLBACK_WND: the
// record's param is the window, its spare a heap CString the panel frees (the file's path).
constexpr int kTvOutcomeRecordOn = 31;
constexpr int kTvOutcomeRecordOff = 32;
constexpr int kTvOutcomeSnapshot = 36;       // the picture, full screen
constexpr int kTvOutcomeStill = 38;          // the picture in the snapshot viewer

// Kinds of a bind (the command's param).
constexpr int kBindChannel = 0;
constexpr int kBindDevice = 1;
constexpr int kBindDeviceList = 2;

// Reflected states.
constexpr int kReflectSet = 1;
constexpr int kReflectUnbound = 5;
constexpr int kReflectRecording = 7;
constexpr int kReflectRecordStopped = 8;
constexpr int kReflectRemoved = 12;   // the item leaves the tree

// Worker results, each lParam a heap result the receiving window frees.
constexpr UINT MSG_TVWALL_DECODERS = WM_APP + 261;
constexpr UINT MSG_TVWALL_CHANNELS = WM_APP + 262;
constexpr UINT MSG_TVWALL_STEP = WM_APP + 263;
// To the LEFT pages from the panel: wParam 1 in wall mode, 0 in big-screen mode.
constexpr UINT MSG_TVWALL_MODE = WM_APP + 264;
// To the draft page: the polling of a draft ended or started (wParam 1 running).
constexpr UINT MSG_TVWALL_POLLING = WM_APP + 265;

// Texts from the platform are in the ANSI code page.
// A decoder channel as the tree and the wall window name it.
inline CString ChannelTitle(const std::string& channelNum) { return CString(L"通道") + AnsiToCString(channelNum); }
inline std::string ToAnsi(const CString& text) { return std::string(WideToAnsi(text)); }

// Runs a draft: its node's devices fill the random list, at most count windows, every interval.
constexpr int kTvCmdRunDraft = 55;
struct DraftRun;
