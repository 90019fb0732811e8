#include "shell/SessionState.h"

#include "api/ApiGlobals.h"
#include "common/RunLog.h"
#include "common/TimeHelpers.h"

CString SessionAlarmSound(const SessionState& state, int priority, bool ignoreTable) {
    return AlarmSoundFor(state.settings, state.programFolder, priority, ignoreTable);
}

std::string SessionToken() {
    return GetLoginToken();
}

void WriteOperationLog(const char* tag, time_t when, const char* a, const char* b, const char* c,
                       const char* d) {
    auto text = [](const char* s) { return s ? s : ""; };
    char stamp[32] = {};
    WriteRunLog("[%s]:%s,%s,%s,%s,%s", text(tag), FormatDateTime(static_cast<long long>(when), stamp), text(a),
                text(b), text(c), text(d));
}
