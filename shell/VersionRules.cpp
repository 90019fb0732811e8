/*
 * Turns version strings and transfer figures into upgrade decisions, installer names and
 * addresses, and display texts. Nothing here keeps state: each function works from its arguments
 * alone. VersionCaption builds on OwnVersionText, and DownloadStatusText joins the results of
 * SpeedText and RemainingTimeText. InstallerFileName takes the last part of a server path, and
 * InstallerUrl puts an ANSI name back behind that path's directory in escaped form.
 */
#include "shell/VersionRules.h"

#include "common/NumberHelpers.h"
#include "common/TextConvert.h"

std::string OwnVersionText(const std::string& fileVersion) {
    size_t dot = fileVersion.rfind('.');
    return dot == std::string::npos ? fileVersion : fileVersion.substr(0, dot);
}

CString VersionCaption(const std::string& fileVersion) {
    return CString(L"版本：") + CString(OwnVersionText(fileVersion).c_str());
}

UpgradeKind DecideUpgrade(const std::string& own, const std::string& newest, const std::string& lastForceVer) {
    if (newest.empty()) return UpgradeKind::None;
    // Tested before the optional case, so a forced version wins when both are newer: own 2.1.0,
    // forced 2.2.0 and newest 2.3.0 give Mandatory, while own 2.2.0 gives Optional.
    if (!lastForceVer.empty() && IsVersionNewer(lastForceVer, own)) return UpgradeKind::Mandatory;
    if (IsVersionNewer(newest, own)) return UpgradeKind::Optional;
    return UpgradeKind::None;
}

CString UpgradeQuestion(UpgradeKind kind, const std::string& newest, const std::string& own) {
    CString text;
    if (kind == UpgradeKind::Mandatory) text = L"当前版本过低，请先升级到新版本\n";
    text += L"新版本：";
    text += AnsiToWide(newest.c_str());
    text += L"\n当前版本：";
    text += AnsiToWide(own.c_str());
    text += kind == UpgradeKind::Mandatory ? L"\n是否升级？（选否将退出程序）" : L"\n是否升级？";
    return text;
}

bool InstallerFileName(const std::string& filePath, std::string& name) {
    size_t slash = filePath.rfind('/');
    std::string candidate = slash == std::string::npos ? filePath : filePath.substr(slash + 1);
    if (candidate.empty() || candidate.size() > 200 || candidate == "." || candidate == "..") return false;
    // Refuses ".." anywhere in the name, so "a..b.exe" fails too; name is written only on success.
    if (candidate.find("..") != std::string::npos) return false;
    for (unsigned char c : candidate) {
        if (c < 0x20 || c == 0x7F || c == '\\' || c == ':' || c == '/') return false;
    }
    name = candidate;
    return true;
}

std::string InstallerUrl(const std::string& filePath, const std::string& fileNameAnsi) {
    size_t slash = filePath.rfind('/');
    // The directory part is copied unescaped with its "/"; only the file name is encoded.
    std::string url = slash == std::string::npos ? std::string() : filePath.substr(0, slash + 1);
    std::string utf8 = WideToUtf8(AnsiToWide(fileNameAnsi.c_str()));
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : utf8) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            url += (char)c;
        } else {
            // One escape per UTF-8 byte: a space becomes "%20". The unsigned c keeps both hex
            // indexes within 0 to 15.
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

CString SpeedText(double bytesPerSecond) {
    const double kb = 1024.0, mb = kb * 1024.0, gb = mb * 1024.0;
    CString text;
    // Strict comparisons: 1024 still reads "1024.00B/s", 1536 reads "1.50KB/s".
    if (bytesPerSecond > gb) text.Format(L"%.2f%s", bytesPerSecond / gb, L"GB/s");
    else if (bytesPerSecond > mb) text.Format(L"%.2f%s", bytesPerSecond / mb, L"MB/s");
    else if (bytesPerSecond > kb) text.Format(L"%.2f%s", bytesPerSecond / kb, L"KB/s");
    else text.Format(L"%.2f%s", bytesPerSecond, L"B/s");
    return text;
}

CString RemainingTimeText(int seconds) {
    CString text;
    // Each unit starts one second past its round value, and division drops the rest: 3600 gives 60
    // minutes, 3601 gives 1 hour.
    if (seconds >= 86401) text.Format(L"%d%s", seconds / 86400, L"天");
    else if (seconds >= 3601) text.Format(L"%d%s", seconds / 3600, L"小时");
    else if (seconds < 61) text.Format(L"%d%s", seconds, L"秒");
    else text.Format(L"%d%s", seconds / 60, L"分钟");
    return text;
}

CString DownloadStatusText(double bytesPerSecond, double percent, int remainingSeconds) {
    CString text;
    text.Format(L"下载速度：%s, 进度：%.2f%%, 剩余时间：%s", SpeedText(bytesPerSecond).GetString(), percent,
                RemainingTimeText(remainingSeconds).GetString());
    return text;
}
