#pragma once
// Skinned scroll bars for any existing window, without changing its class: the window's
// procedure is subclassed, the state lives in the window property "SkinScrollBar", and both
// bars are drawn from one skin bitmap (normally SkinTheme.hbmScroll, "skin\scroll2.bmp").
// The window keeps its ordinary scroll information and gets the usual WM_HSCROLL/WM_VSCROLL.
// UI thread only.
#include <windows.h>

// Installs the skin. False (last error ERROR_INVALID_HANDLE) for a missing window or bitmap;
// false when the window is already skinned or the state cannot be stored.
bool InitSkinScrollBar(HWND window, HBITMAP skin);

// Removes the skin and gives the window back its scroll information; false when not skinned.
// Runs by itself when the window is destroyed.
bool UninitSkinScrollBar(HWND window);

// The skin's copy of a bar's information (SB_HORZ or SB_VERT) for the fields fMask names;
// false unless cbSize is sizeof(SCROLLINFO) and the window is skinned.
bool GetSkinScrollInfo(HWND window, int bar, SCROLLINFO* info);

// Timer ids the skin uses on the window for arrow and track auto-repeat.
constexpr UINT_PTR kSkinScrollFirstRepeatTimer = 60000;   // 400 ms after the press
constexpr UINT_PTR kSkinScrollRepeatTimer = 60001;        // every 50 ms afterwards
