#pragma once
// What the client knows of the logged-in operator: written by the login and the start-up
// steps on the UI thread, read by the frame and the modules (through SessionAccess.h, as a
// const reference: they never write it).
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/Records_User.h"
#include "platform/mfc/afxwin.h"
#include "shell/LocalDatabase.h"
#include "shell/StartupConfig.h"

struct SessionState {
    bool loggedIn = false;             // the platform accepted the login: a logout is owed
    CString userName;
    CString tenantName;                // the tenant chosen at the login; empty without a list
    CString tenantKey;
    int accountId = 0;
    long long sessionIntervalSec = 0;  // from the login result
    std::string loginTime;             // the account's "createDate": where alarm polling starts
    unsigned long long loginTickMs = 0;  // GetTickCount64 at the login: start of the logout grace
    PermissionMasks permissions;
    bool isAdministrator = false;      // a role of the account allows the supervision report
    std::unique_ptr<UserInfo> userInfo;
    VoiceAccount voice;
    int voiceState = 0;                // 1 registered, -1 SIP failed, -2 voice module failed
    bool audioInputFault = false;      // a phone play found no microphone: no talk until restart
    int autoLogin = 0;
    UserSettings settings;             // as last saved by the settings dialog
    std::vector<UserKey> keys;
    CString workDir;
    CString programFolder;             // ends in "\"
    int recordSpanSec = 86400;         // default span of a recording query
};

// The sound file of an alarm priority for the session's user (see AlarmSoundFor).
CString SessionAlarmSound(const SessionState& state, int priority, bool ignoreTable);
// The session token of the last login (empty before it). Never log it whole.
std::string SessionToken();
// One operation-log line in the run log: "[tag]:time,a,b,c,d" with the local time of when.
void WriteOperationLog(const char* tag, time_t when, const char* a, const char* b, const char* c,
                       const char* d);

// The voice readiness as module code changes it after the login. The application installs its
// state and its SIP registration (through the agent the login started) for its whole life;
// tests install their own; nulls withdraw. Without them nothing changes. UI thread.
void InstallVoiceReadiness(SessionState* state, std::function<int()> sipRegistration);
// Registers with the SIP server again; the session's readiness becomes 1 on success and stays
// -1 otherwise. False when it failed or nothing is installed.
bool RegisterVoiceAgain();
// Remembers that no microphone was found, so that later phone plays say so without asking again.
void RememberAudioInputFault();

// The operator's user views as module code adds to them: the application installs its writer
// (the local database, then the views' listeners are told) for its whole life; tests install
// their own; null withdraws. UI thread.
using UserViewWriter = std::function<bool(int devId, const CString& name, const CString& devnum,
                                          const CString& distnum)>;
void InstallUserViewWriter(UserViewWriter writer);
// Adds the device to the operator's user views (once: a second add keeps the one row). False
// when it could not be written or nothing is installed.
bool AddToUserViews(int devId, const CString& name, const CString& devnum, const CString& distnum);
