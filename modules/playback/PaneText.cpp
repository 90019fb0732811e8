/*
 * Gets today's local midnight by formatting the date with a zero time and running it through
 * ParseDateTime, and words a failed recording query with a fallback reason.
 */
#include "modules/playback/PaneText.h"

#include <cstdio>

#include "common/TextConvert.h"
#include "common/TimeHelpers.h"

namespace panetext {

int64_t TodayMidnight() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d 00:00:00", now.wYear, now.wMonth, now.wDay);
    return ParseDateTime(text);
}

CString RecordQueryFailure(const std::string& subMsg) {
    return CString(L"获取录像失败：") + (subMsg.empty() ? CString(L"未知的错误") : AnsiToCString(subMsg));
}

}  // namespace panetext
