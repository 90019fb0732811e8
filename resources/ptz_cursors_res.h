// Cursor resources of the PTZ directions (macros: shared by the script and C++).
#pragma once

#define IDC_PTZ_UP 351
#define IDC_PTZ_LEFT 355
#define IDC_PTZ_DOWN 356
#define IDC_PTZ_RIGHT 357
#define IDC_PTZ_UPRIGHT 358
#define IDC_PTZ_DOWNLEFT 359
#define IDC_PTZ_UPLEFT 360
#define IDC_PTZ_DOWNRIGHT 361
