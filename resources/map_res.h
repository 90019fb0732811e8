// Resource ids of the map's left pages and the supervision report's bar (map.rc). Included by
// the script and by C++ code, so macros only.
#pragma once

#define IDD_MAP_LEFT 405
#define IDD_DDBG_BAR 444

#define IDC_MAP_FIND 1043
#define IDC_DDBG_REFRESH 1125
