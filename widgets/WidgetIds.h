#pragma once
// Messages and timer ids of the widget library, with their values written out.
#include <windows.h>

constexpr UINT MSG_POPUP_CLOSED = 1125;   // wParam: the window a pop-up gives back to its owner
constexpr UINT MSG_GRID_POPOUT = 1126;    // wParam: the window leaving; lParam: its new parent
constexpr UINT_PTR kTimerButtonBlink = 56001;
constexpr UINT_PTR kTimerDownloadList = 54001;   // plixDownloadListCtrl: the cursor left the list
constexpr UINT_PTR kTimerMessageClose = 1;   // CMessageDlg: end of the count-down
constexpr UINT_PTR kTimerMessageTick = 2;    // CMessageDlg: one second of the count-down
constexpr int kCaptionClose = 110;        // caption-button command ids
constexpr int kCaptionMaximize = 111;
constexpr int kCaptionMinimize = 112;
constexpr UINT MSG_WEBVIEW_EVENT = 1150;  // lParam: a DevTools event (Json::Value*) the view deletes
constexpr UINT MSG_WEBVIEW_RESTART = 1151;  // the view starts its browser again and reloads its page
constexpr UINT MSG_WEBVIEW_NAVIGATE = 1152;  // the view loads the page it was asked for later
