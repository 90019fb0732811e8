// Resource ids of the text chat window in the video browsing module's bottom view (talk.rc).
// Included by the script and by C++ code, so macros only.
#pragma once

#define IDD_TALK 418
#define IDC_TALK_INPUT 1200
#define IDC_TALK_HISTORY 1204
