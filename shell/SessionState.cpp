#include "shell/SessionState.h"

#include "api/ApiGlobals.h"
#include "common/RunLog.h"
#include "common/TimeHelpers.h"

namespace {
SessionState* g_voiceState = nullptr;
std::function<int()> g_sipRegistration;
}  // namespace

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

void InstallVoiceReadiness(SessionState* state, std::function<int()> sipRegistration) {
    g_voiceState = state;
    g_sipRegistration = std::move(sipRegistration);
}

bool RegisterVoiceAgain() {
    if (!g_voiceState || !g_sipRegistration)
        return false;
    bool registered = g_sipRegistration() == 1;
    WriteRunLog(registered ? "SIP re-registration OK" : "SIP re-registration failed");
    if (registered)
        g_voiceState->voiceState = 1;
    return registered;
}

void RememberAudioInputFault() {
    if (g_voiceState)
        g_voiceState->audioInputFault = true;
}
