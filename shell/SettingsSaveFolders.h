#pragma once
// The save-folder dialog's choices kept with the operator's settings: the three folders are the
// settings' capture, recording and download folders (the ones 设置 edits, saved in the settings
// table), and the three "下次不再提醒" flags live in the client's INI file, section [SaveFolder],
// one key per user and kind, so a choice survives a restart. UI thread only.
#include "platform/CString.h"
#include "widgets/CommonDialogs.h"

class LocalDatabase;
struct UserSettings;

class SettingsSaveFolders : public SaveFolderStore {
public:
    // All borrowed: the session's settings block, its database and the INI path outlive this.
    SettingsSaveFolders(UserSettings& settings, LocalDatabase& db, const CString& user, const CString& iniPath);
    SaveFolderSettings Load() override;
    bool Save(const SaveFolderSettings& folders) override;

private:
    CString FlagKey(int kind) const;

    UserSettings& m_settings;
    LocalDatabase& m_db;
    CString m_user;
    CString m_iniPath;
};
