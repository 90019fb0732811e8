/*
 * Reads and writes the client's start-up choices in its INI file and holds the small decisions
 * made around the login. The INI readers take a path and return plain values, with defaults for
 * missing keys. The other functions work only on their arguments: permission masks, tenant choice,
 * voice settings and focus order. Numbered entries count from 1 in the file but from 0 in the
 * returned lists, so callers and sections differ by one.
 */
#include "shell/StartupConfig.h"

#include <algorithm>
#include <cstdio>

#include "api/AccountInfo.h"
#include "api/Records_User.h"
#include "common/TextConvert.h"
#include "platform/Crt.h"
#include "resources/shell_res.h"

namespace {

CString ReadIni(const wchar_t* iniPath, const wchar_t* section, const wchar_t* key, int chars) {
    // One extra element for the terminator: chars is the longest value returned whole, and longer
    // ones are cut. A missing key gives an empty string.
    std::vector<WCHAR> buffer(chars + 1, 0);
    ::GetPrivateProfileStringW(section, key, L"", buffer.data(), (DWORD)buffer.size(), iniPath);
    return CString(buffer.data());
}

int ToInt(const CString& text) {
    // Text that does not start with a number also gives 0, so callers cannot tell it from a real
    // 0.
    return text.IsEmpty() ? 0 : ::_wtoi(text);
}

CString ServerSection(int n) {
    CString section;
    section.Format(L"Server%d", n);
    return section;
}

}  // namespace

std::vector<CString> ReadAlarmLevelNames(const wchar_t* iniPath) {
    constexpr int kAlarmLevels = 15;
    std::vector<CString> names;
    for (int level = 1; level <= kAlarmLevels; ++level) {
        WCHAR key[32];
        WCHAR name[128] = {};
        ::wsprintfW(key, L"alarmPriority%d", level);
        ::GetPrivateProfileStringW(L"Alarm", key, L"", name, (DWORD)std::size(name), iniPath);
        // The first missing name ends the list, so names[i] is always level i + 1. With levels 1,
        // 2 and 4 set, only two names are returned.
        if (!name[0]) break;
        names.push_back(name);
    }
    return names;
}

int ReadSipLocalPort(const wchar_t* iniPath) {
    CString text = ReadIni(iniPath, L"Sip", L"localPort", 16);
    int port = ToInt(text);
    // Missing, non-numeric, zero and negative values all fall back to 6677.
    return port < 1 ? 6677 : port;
}

unsigned ReadDeviceChangePollMs(const wchar_t* iniPath) {
    int sec = (int)::GetPrivateProfileIntW(L"Device", L"changePollSec", 30, iniPath);
    // Zero or less turns polling off and is returned as 0. Otherwise the seconds are held within 2
    // to 3600: 1 gives 2000 ms, and a missing key gives 30000 ms.
    if (sec <= 0) return 0;
    return (unsigned)std::min(std::max(sec, 2), 3600) * 1000u;
}

LogoPaths ReadLogoPaths(const wchar_t* iniPath) {
    LogoPaths logos;
    logos.loginLogo = ReadIni(iniPath, L"LogoPath", L"loginLogo", 260);
    logos.leftTopLogo = ReadIni(iniPath, L"LogoPath", L"leftTopLogo", 260);
    logos.playerBkgLogo = ReadIni(iniPath, L"LogoPath", L"playerBkgLogo", 260);
    return logos;
}

std::vector<ServerEntry> ReadServerList(const wchar_t* iniPath) {
    std::vector<ServerEntry> servers;
    for (int n = 1; n <= kMaxServers; ++n) {
        ServerEntry entry;
        entry.name = ReadIni(iniPath, ServerSection(n), L"ServerName", 128);
        entry.address = ReadIni(iniPath, ServerSection(n), L"ServerAddress", 128);
        // A section lacking its name or address ends the list, so entry i always comes from
        // section i + 1, which is the numbering ServerSel relies on.
        if (entry.name.IsEmpty() || entry.address.IsEmpty()) break;
        servers.push_back(entry);
    }
    return servers;
}

LoginChoices ReadLoginChoices(const wchar_t* iniPath) {
    LoginChoices choices;
    choices.autoLogin = (int)::GetPrivateProfileIntW(L"Login", L"AutoLogin", 0, iniPath);
    choices.savePassword = (int)::GetPrivateProfileIntW(L"Login", L"SavePassword", 0, iniPath);
    choices.serverSel = (int)::GetPrivateProfileIntW(L"Login", L"ServerSel", 0, iniPath);
    return choices;
}

bool WriteLoginChoices(const wchar_t* iniPath, const LoginChoices& choices) {
    CString sel;
    sel.Format(L"%d", choices.serverSel);
    // Values other than 1 are saved as 0. The first failed write stops the chain, and keys already
    // written stay changed.
    return ::WritePrivateProfileStringW(L"Login", L"SavePassword", choices.savePassword == 1 ? L"1" : L"0",
                                        iniPath) &&
           ::WritePrivateProfileStringW(L"Login", L"AutoLogin", choices.autoLogin == 1 ? L"1" : L"0", iniPath) &&
           ::WritePrivateProfileStringW(L"Login", L"ServerSel", sel, iniPath);
}

bool ReadStartupAddresses(const wchar_t* iniPath, std::string& apiBase, std::string& tenantBase) {
    CString sel = ReadIni(iniPath, L"Login", L"ServerSel", 128);
    if (sel.IsEmpty()) return false;
    // ServerSel counts from 0 and sections from 1: "0" takes the API address from Server1 and the
    // tenant address from Server2.
    int n = ToInt(sel) + 1;
    apiBase = WideToAnsi(ReadIni(iniPath, ServerSection(n), L"ServerAddress", 128));
    tenantBase = WideToAnsi(ReadIni(iniPath, ServerSection(n + 1), L"ServerAddress", 128));
    // True means only that a selection was saved; an absent section still gives an empty address.
    return true;
}

bool ShouldDeleteLogFile(const wchar_t* name) {
    int length = name ? ::lstrlenW(name) : 0;
    if (length == 0) return false;
    if (::lstrcmpiW(name, L"appRun.log") == 0) return false;
    WCHAR last = name[length - 1];
    // Judges by the last letter alone, in lower case: "old.log" is deleted and "crash.dmp" is
    // kept. The running log was excluded above, whatever its case.
    return last != L'h' && last != L'p';
}

// An argument overrides the INI value even when it holds no number: "1" gives 1, "12ab" gives 12,
// and "" or "abc" gives 0.
int AutoLoginValue(int iniAutoLogin, const wchar_t* firstArgument) {
    if (!firstArgument) return iniAutoLogin;
    int value = 0;
    for (const wchar_t* p = firstArgument; *p >= L'0' && *p <= L'9'; ++p) value = value * 10 + (*p - L'0');
    return value;
}

bool IsAdministratorRole(const CString& roleName) {
    // The first two names must match exactly, while the third may appear anywhere within the role
    // name.
    return roleName == L"Administrator" || roleName == L"督导员" || roleName.Find(L"管理员") >= 0;
}

// Bits are only added, never cleared, so calling this for several roles gives the union of their
// rights. An auth with just ipc.select and ipc.preview adds 0x1 | 0x4 = 0x5 to the device mask.
void AddPermissions(const AuthInfo& auth, PermissionMasks& masks) {
    const IpcAuth& ipc = auth.deviceAuth.ipc;
    const DecoderAuth& decoder = auth.deviceAuth.decoder;
    const struct { unsigned char flag; unsigned bit; } device[] = {
        {ipc.select, 0x1}, {ipc.update, 0x2}, {ipc.preview, 0x4}, {ipc.cloudVideo, 0x8},
        {ipc.localVideo, 0x10}, {ipc.ptzCtrl, 0x20}, {ipc.ptzPreset, 0x40}, {ipc.ptzCruise, 0x80},
        {ipc.subscription, 0x100}, {decoder.select, 0x100}, {decoder.channelSelect, 0x200},
        {decoder.channelAdd, 0x400}, {decoder.channelStop, 0x800}};
    for (const auto& d : device)
        if (d.flag) masks.device |= d.bit;
    const NodeAuth& node = auth.districtAuth.node;
    const DistrictDeviceAuth& districtDevice = auth.districtAuth.device;
    // Node rights and district device rights share one mask, so the device bits continue after the
    // node bits at 0x20.
    const struct { unsigned char flag; unsigned bit; } district[] = {
        {node.select, 0x1}, {node.create, 0x2}, {node.update, 0x4}, {node.delete_, 0x8}, {node.move, 0x10},
        {districtDevice.select, 0x20}, {districtDevice.move, 0x40}};
    for (const auto& d : district)
        if (d.flag) masks.district |= d.bit;
    if (auth.alarmAuth.info.select) masks.alarm |= 0x1;
    if (auth.alarmAuth.info.setRead) masks.alarm |= 0x2;
}

// The index counts named tenants only: for names "", "A", "B", index 1 is "B". A negative or too
// large index gives null. The pointer refers into the caller's vector and is valid only while that
// is unchanged.
const TenantInfo* TenantAtIndex(const std::vector<TenantInfo>& tenants, int index) {
    int named = 0;
    for (const TenantInfo& tenant : tenants) {
        if (tenant.tenantName.empty()) continue;
        if (named++ == index) return &tenant;
    }
    return nullptr;
}

std::vector<std::string> VoiceSettingsLines(const VoiceAccount& voice) {
    char line[512];
    std::vector<std::string> lines{"enable-voice"};
    // The generic value lets one helper take both numbers and C strings; its type must fit the
    // format. Each line is copied into the list, so the buffer can be reused, and text beyond 511
    // characters is cut.
    auto add = [&](const char* format, auto value) {
        snprintf(line, sizeof(line), format, value);
        lines.push_back(line);
    };
    add("local-port=%d", voice.localPort);
    add("service-addr=%s", voice.serverIp.c_str());
    add("service-port=%d", voice.serverPort);
    add("sip-domain=%s", voice.serverId.c_str());
    add("sip-account=%s", voice.account.c_str());
    add("sip-passwd=%s", voice.password.c_str());
    add("ring-wave=%s", "ring.wav");
    add("enable-log=%s", "avlive.log");
    return lines;
}

int NextLoginFocus(int focusedId, bool backwards) {
    static const int kOrder[] = {IDC_LOGIN_USER, IDC_LOGIN_PASSWORD, IDC_LOGIN_SAVE_PASSWORD, IDC_LOGIN_AUTO,
                                 IDC_LOGIN_BUTTON};
    constexpr int kCount = (int)std::size(kOrder);
    for (int i = 0; i < kCount; ++i) {
        // Going back adds kCount - 1 instead of subtracting 1, so the remainder never turns
        // negative: from index 0, (0 + 4) % 5 is 4, the login button. Forward from 4 wraps to 0.
        if (kOrder[i] == focusedId) return kOrder[(i + (backwards ? kCount - 1 : 1)) % kCount];
    }
    return IDC_LOGIN_USER;
}
