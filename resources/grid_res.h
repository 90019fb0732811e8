// Resource ids of the video grid's windows (grid.rc). Included by the script and by C++ code.
#pragma once

#define IDD_GRID_POPOUT 343
