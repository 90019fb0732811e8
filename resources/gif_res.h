// Resource ids of the GIF creation dialog (gif.rc). Included by the script and by C++ code,
// so macros only.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_CREATE_GIF 424

#define IDC_GIF_START_DATE 1211
#define IDC_GIF_END_DATE 1217
#define IDC_GIF_QUERY 1218
#define IDC_GIF_PICTURES 1219
#define IDC_GIF_STATUS 1220
