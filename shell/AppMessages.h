#pragma once
// Messages between the application's shared holders, its worker thread and the main frame.
#include <windows.h>

constexpr UINT MSG_RECEIVER_RESULT = 1132;       // to the main frame: the first device tree arrived
constexpr UINT MSG_APP_RECEIVER_RESULT = 1133;   // to the app worker: wParam result, lParam holder
constexpr UINT MSG_APP_RECEIVER_RESULT2 = 1135;  // the same, for merged device changes
