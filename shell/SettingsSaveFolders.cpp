/*
 * Loads and saves the save-folder dialog's choices across two stores: folders through the user
 * settings and database, "don't ask" flags through the INI file. Both directions loop over kinds 0
 * to 2, and that index picks the settings field and the key name alike. Saving writes the database
 * first and the flags only after it succeeds.
 */
#include "shell/SettingsSaveFolders.h"

#include "common/RunLog.h"
#include "shell/LocalDatabase.h"

namespace {

constexpr const wchar_t* kSection = L"SaveFolder";
constexpr const wchar_t* kKindNames[3] = {L"snap", L"record", L"download"};

CString* FolderOf(UserSettings& settings, int kind) {
    // Same order as kKindNames; kind must be 0 to 2, as it is not checked.
    CString* folders[3] = {&settings.capturePath, &settings.recordSavePath, &settings.recordDownloadPath};
    return folders[kind];
}

}  // namespace

SettingsSaveFolders::SettingsSaveFolders(UserSettings& settings, LocalDatabase& db, const CString& user,
                                         const CString& iniPath)
    : m_settings(settings), m_db(db), m_user(user), m_iniPath(iniPath) {}

CString SettingsSaveFolders::FlagKey(int kind) const {
    // A user name may hold what INI syntax uses itself.
    CString user = m_user;
    for (wchar_t c : {L'=', L'[', L']', L';'}) user.Replace(c, L'_');
    // User "a=b" and kind 0 give "a_b.snapNoAsk".
    return user + L"." + kKindNames[kind] + L"NoAsk";
}

SaveFolderSettings SettingsSaveFolders::Load() {
    SaveFolderSettings folders;
    for (int kind = 0; kind < 3; ++kind) {
        // The limit of 260 includes the terminator, so a longer path is cut to 259 characters.
        lstrcpynW(folders.folders[kind], *FolderOf(m_settings, kind), 260);
        folders.dontAsk[kind] = ::GetPrivateProfileIntW(kSection, FlagKey(kind), 0, m_iniPath) != 0 ? 1 : 0;
    }
    return folders;
}

bool SettingsSaveFolders::Save(const SaveFolderSettings& folders) {
    // Changes go into a copy, so a failed database save leaves the live settings as they were.
    UserSettings next = m_settings;
    for (int kind = 0; kind < 3; ++kind) *FolderOf(next, kind) = folders.folders[kind];
    if (!m_db.SaveUserSettings(m_user, next)) {
        WriteRunLog(L"目录选择：保存用户 %s 的目录设置失败", static_cast<LPCWSTR>(m_user));
        return false;
    }
    m_settings = next;
    // A flag that cannot be written makes the result false, but the other flags are still tried
    // and the saved folders stay.
    bool ok = true;
    for (int kind = 0; kind < 3; ++kind) {
        if (!::WritePrivateProfileStringW(kSection, FlagKey(kind), folders.dontAsk[kind] ? L"1" : L"0", m_iniPath)) {
            WriteRunLog(L"目录选择：无法写入 %s (%lu)", static_cast<LPCWSTR>(m_iniPath), ::GetLastError());
            ok = false;
        }
    }
    return ok;
}
