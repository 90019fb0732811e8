#pragma once
// The client's local tables in "lumaris.db": the schema with its default rows, the remembered
// login, the operator's settings and alarm sounds, and the key list. Window-free; borrows the
// application's connection. Every value travels as a bound parameter, so quotes and other
// characters in names and passwords are stored and read back unchanged. UI thread only.
#include <vector>

#include "platform/CString.h"

class CDbSQLite;

struct LastLogin {
    CString userName;     // at most 63 characters are read back
    CString password;     // these three at most 127
    CString tenantName;   // stored in the column terantId
    CString tenantKey;    // stored in the column terantName
};

constexpr int kAlarmSoundCount = 16;

struct AlarmSound {
    int priority = 0;
    CString path;
};

struct UserSettings {
    CString capturePath;
    CString recordSavePath;
    CString recordDownloadPath;
    int skinStyle = 0;
    int protocol = 0;
    int fileCacheTime = 0;
    int captureCacheTime = 0;
    int networkCacheTime = 0;
    AlarmSound sounds[kAlarmSoundCount];
    int soundCount = 0;
};

struct UserKey {
    int keyId = 0;
    CString name;
    int prikey = 0;
};

// One saved random polling plan of the TV wall (tvWallDraft); the name is unique per user.
struct TvWallDraft {
    CString name;
    int interval = 0;               // minutes between polling steps
    int count = 0;                  // windows to fill
    CString nodeId;                 // the device tree node whose devices rotate
};

// One GIF of a device (gifList), whoever made it.
struct GifRow {
    CString devNum;
    CString filePath;
    CString startDate;
    CString endDate;
    CString memo;
};

// The local database file, in the program's working folder.
constexpr wchar_t kLocalDatabaseFile[] = L"lumaris.db";

constexpr int kGifListMax = 50;

class LocalDatabase {
public:
    explicit LocalDatabase(CDbSQLite& db) : m_db(db) {}

    // The table of remembered logins, made before the login dialog reads it. False when the
    // file is not a usable database (corrupt, locked, read-only).
    bool CreateUserInfoTable();
    // Every other table of the schema (made only where missing) and the three key rows.
    bool CreateTables();

    // Replaces the remembered login; an empty user name or password leaves none.
    bool SaveLastLogin(const LastLogin& login);
    // The last remembered row into login; the number of rows (0: login untouched).
    int LoadLastLogin(LastLogin& login);

    // The user's settings and sounds; 0 when the user has no settings row, else the number of
    // rows read (settings and sounds).
    int LoadUserSettings(const CString& user, UserSettings& settings);
    // Writes the user's settings row and the paths of the loaded sounds (by priority) in one
    // transaction; false, with nothing written, when any statement fails.
    bool SaveUserSettings(const CString& user, const UserSettings& settings);
    // The first settings row of a user: the cache folders under programFolder (ending in "\").
    bool InsertDefaultSettings(const CString& user, const CString& programFolder);
    // One alarm-sound row per priority 1-15 named in the INI file's [Alarm] section (up to the
    // first empty one) that the user lacks, each with the default sound. Rows added.
    int ImportAlarmPriorities(const CString& user, const CString& iniPath, const CString& programFolder);
    bool LoadUserKeys(std::vector<UserKey>& keys);

    // The path of the user's last sound row for a priority; empty when there is none.
    CString GetAlarmConfigPath(const CString& user, int priority);
    // Adds a device view of the user unless the same device and district are there already.
    // False only when the row could not be written.
    bool AddUserView(const CString& user, int devId, const CString& name, const CString& devnum,
                     const CString& distnum);

    // The user's one default map point: replaced when the user has one, else added.
    bool SaveMapDefaultPoint(const CString& user, const CString& deviceNum, int level);
    // False when the user has none (deviceNum and level untouched).
    bool LoadMapDefaultPoint(const CString& user, CString& deviceNum, int& level);

    // The GIFs of a device, of every user, at most kGifListMax in stored order.
    std::vector<GifRow> LoadGifList(const CString& devNum);
    // Adds a GIF the user made; the device then keeps only its kGifListMax newest rows, so a
    // new GIF is never hidden behind old ones. The file paths of the rows let go are added to
    // removed (the caller deletes those files). False, with nothing changed, on a failure.
    bool InsertGif(const CString& user, const GifRow& gif, std::vector<CString>& removed);

    // The start-up's table step: tables, default rows, the user's settings (made when new),
    // alarm priorities and the key list. False on any failure to create or write.
    bool InitLocalDatabase(const CString& user, const CString& programFolder, const CString& iniPath,
                           UserSettings& settings, std::vector<UserKey>& keys);

private:
    CDbSQLite& m_db;
};

// The default alarm sound: programFolder + "voice\alarm.wav".
CString DefaultAlarmSound(const CString& programFolder);
// The sound of an alarm priority: the first loaded sound entry of that priority, else (and
// always with ignoreTable, or when that entry has no path) the default sound.
CString AlarmSoundFor(const UserSettings& settings, const CString& programFolder, int priority,
                      bool ignoreTable);
