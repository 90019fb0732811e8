#pragma once
// What start-up and the login dialog read from ".\Corvane.ini" and the command line, and the
// login's small decisions. Window-free.
#include <string>
#include <vector>

#include "platform/CString.h"

struct AuthInfo;
struct TenantInfo;

constexpr wchar_t kIniPath[] = L".\\Corvane.ini";
constexpr int kMaxServers = 10;

struct ServerEntry {
    CString name;
    CString address;
};

struct LoginChoices {
    int autoLogin = 0;
    int savePassword = 0;
    int serverSel = 0;
};

struct LogoPaths {
    CString loginLogo;
    CString leftTopLogo;
    CString playerBkgLogo;
};

// [Sip] "localPort"; 6677 when missing, empty or below 1.
int ReadSipLocalPort(const wchar_t* iniPath);
// The names of the alarm levels in [Alarm] "alarmPriority1".."alarmPriority15", up to the
// first empty one; entry i names level i + 1.
std::vector<CString> ReadAlarmLevelNames(const wchar_t* iniPath);
LogoPaths ReadLogoPaths(const wchar_t* iniPath);
// [Device] "changePollSec": how often device changes are fetched, 30 s when missing, 0 never,
// at least 2 s.
unsigned ReadDeviceChangePollMs(const wchar_t* iniPath);
// [Server1]..[Server10] up to the first entry without a name or an address.
std::vector<ServerEntry> ReadServerList(const wchar_t* iniPath);
LoginChoices ReadLoginChoices(const wchar_t* iniPath);
bool WriteLoginChoices(const wchar_t* iniPath, const LoginChoices& choices);
// The addresses start-up takes before the login dialog: with [Login] "ServerSel" n, the REST
// server is [Server<n+1>] and the tenant server [Server<n+2>]. False (both untouched) when
// "ServerSel" is empty.
bool ReadStartupAddresses(const wchar_t* iniPath, std::string& apiBase, std::string& tenantBase);

// Whether start-up's clean-up of "log\" deletes this file: every name whose last character is
// neither "h" nor "p" (crash dumps stay), except the run log itself, which start-up still has to
// turn into the backup.
bool ShouldDeleteLogFile(const wchar_t* name);

// The automatic-login value: the first command-line argument read as a decimal number when
// there is one, else the INI's "AutoLogin".
int AutoLoginValue(int iniAutoLogin, const wchar_t* firstArgument);

// The administrator roles: "Administrator", "督导员", or any name containing "管理员".
bool IsAdministratorRole(const CString& roleName);

struct PermissionMasks {
    unsigned device = 0;
    unsigned district = 0;
    unsigned alarm = 0;
};
// ORs the set flags of auth into masks (never clears a bit).
void AddPermissions(const AuthInfo& auth, PermissionMasks& masks);

// The tenant at a combo index, counting only tenants with a name; null when out of range.
const TenantInfo* TenantAtIndex(const std::vector<TenantInfo>& tenants, int index);

struct VoiceAccount {
    int localPort = 6677;
    std::string serverIp;
    int serverPort = 0;
    std::string serverId;
    std::string account;
    std::string password;   // ANSI, plain: the voice module's own settings
};
// The nine settings lines of the voice module, in the order its parser expects.
std::vector<std::string> VoiceSettingsLines(const VoiceAccount& voice);

// Where Tab (or Shift+Tab with backwards) moves the focus in the login dialog: around user
// name, password, "保存密码", "自动登录" and the login button; from anywhere else to the user name.
int NextLoginFocus(int focusedId, bool backwards);
