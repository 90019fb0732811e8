#pragma once
// Texts the playback panes share: server names (ANSI) shown in controls, and time stamps.
#include <cstdint>
#include <string>

#include "platform/mfc/afxwin.h"

namespace panetext {

// The local midnight that began today.
int64_t TodayMidnight();
// What a failed recording query tells: "获取录像失败：" and the server's reason (ANSI) or
// "未知的错误".
CString RecordQueryFailure(const std::string& subMsg);

}  // namespace panetext
