/*
 * Gives module code a few narrow actions on the logged-in session without handing it a writable
 * SessionState. The application first installs a state pointer and two callbacks in one
 * process-wide holder; later calls go through that holder and do nothing when the part they need
 * is absent. There is no locking, so installing and calling belong on the same thread.
 */
#include "shell/SessionState.h"

#include "api/ApiGlobals.h"
#include "common/RunLog.h"
#include "common/TimeHelpers.h"

namespace {

struct VoiceReadiness {
    // Borrowed: it must be withdrawn with a null before the SessionState is destroyed.
    SessionState* state = nullptr;
    std::function<int()> sipRegistration;
    UserViewWriter userViews;
};

// Never freed: the application withdraws it from its static destructor, whose order against
// this file's statics is open.
VoiceReadiness& Installed() {
    static auto* readiness = new VoiceReadiness;
    return *readiness;
}

}  // namespace

CString SessionAlarmSound(const SessionState& state, int priority, bool ignoreTable) {
    return AlarmSoundFor(state.settings, state.programFolder, priority, ignoreTable);
}

std::string SessionToken() {
    return GetLoginToken();
}

void WriteOperationLog(const char* tag, time_t when, const char* a, const char* b, const char* c,
                       const char* d) {
    // Null arguments are logged as empty fields, so the line keeps its number of commas.
    auto text = [](const char* s) { return s ? s : ""; };
    char stamp[32] = {};
    WriteRunLog("[%s]:%s,%s,%s,%s,%s", text(tag), FormatDateTime(static_cast<long long>(when), stamp), text(a),
                text(b), text(c), text(d));
}

// Replaces the state and the SIP callback together and leaves the user view writer as it was.
void InstallVoiceReadiness(SessionState* state, std::function<int()> sipRegistration) {
    Installed().state = state;
    Installed().sipRegistration = std::move(sipRegistration);
}

bool RegisterVoiceAgain() {
    VoiceReadiness& installed = Installed();
    if (!installed.state || !installed.sipRegistration)
        return false;
    // Only a result of 1 counts as registered; after any other result voiceState keeps its earlier
    // value.
    bool registered = installed.sipRegistration() == 1;
    WriteRunLog(registered ? "SIP re-registration OK" : "SIP re-registration failed");
    if (registered)
        installed.state->voiceState = 1;
    return registered;
}

void InstallUserViewWriter(UserViewWriter writer) {
    Installed().userViews = std::move(writer);
}

bool AddToUserViews(int devId, const CString& name, const CString& devnum, const CString& distnum) {
    UserViewWriter& writer = Installed().userViews;
    return writer && writer(devId, name, devnum, distnum);
}

void RememberAudioInputFault() {
    // Needs only the state, so it works even when no SIP callback is installed.
    if (SessionState* state = Installed().state)
        state->audioInputFault = true;
}
