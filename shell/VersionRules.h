#pragma once
// The version check's decisions and the installer download's texts. Window-free.
#include <string>

#include "platform/CString.h"

enum class UpgradeKind { None, Optional, Mandatory };

// "a.b.c.d" cut before its last "." ("2.1.0.7" gives "2.1.0"); the text itself without a ".".
std::string OwnVersionText(const std::string& fileVersion);
// The caption of the login dialog: "版本：" + OwnVersionText.
CString VersionCaption(const std::string& fileVersion);
// Mandatory when lastForceVer is newer than own, optional when newest is, else none. An empty
// newest version asks nothing.
UpgradeKind DecideUpgrade(const std::string& own, const std::string& newest, const std::string& lastForceVer);
// The question of the upgrade box.
CString UpgradeQuestion(UpgradeKind kind, const std::string& newest, const std::string& own);

// The installer's file name: the part of its address after the last "/". False for a name that
// could leave the download folder or is no file name at all (empty, "." or "..", a "\" or ":",
// control characters, longer than 200 bytes).
bool InstallerFileName(const std::string& filePath, std::string& name);
// The address the installer is fetched from: filePath up to its last "/" and the file name
// (ANSI) as percent-escaped UTF-8.
std::string InstallerUrl(const std::string& filePath, const std::string& fileNameAnsi);

// "下载速度" text: "%.2f" with B/s, KB/s, MB/s or GB/s.
CString SpeedText(double bytesPerSecond);
// "剩余时间" text: whole days, hours, minutes or seconds.
CString RemainingTimeText(int seconds);
// The status line of the download dialog.
CString DownloadStatusText(double bytesPerSecond, double percent, int remainingSeconds);
