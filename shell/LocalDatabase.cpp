/*
 * Keeps the client's settings, remembered login, alarm sounds, views, map point and GIF list in
 * SQLite tables over one borrowed connection. A method prepares a statement from m_db, binds
 * values by zero-based position, then steps through rows or hands it to Run, which logs a failure.
 * InitLocalDatabase chains the start-up: tables, settings, alarm rows, keys. The userInfo table
 * stands outside that chain, so CreateUserInfoTable must come before a login is saved or read.
 * SaveUserSettings, InsertGif and SaveMapDefaultPoint group their writes in a transaction and roll
 * back on failure.
 */
#include "shell/LocalDatabase.h"

#include <memory>

#include "common/RunLog.h"
#include "shell/StartupConfig.h"
#include "sqlite/CDbSQLite.h"

namespace {

// Every table keeps the columns and types of the files older clients wrote ("INTEGERR" included);
// IF NOT EXISTS lets a real failure (a corrupt or locked file) be told apart from a table that
// is already there.
const wchar_t kCreateUserInfo[] =
    L"CREATE TABLE IF NOT EXISTS userInfo(userName varchar(32), password varchar(128), "
    L"terantId varchar(128),terantName varchar(128))";

// The inserts below name no columns, so their VALUES follow the column order given here; moving or
// adding a column means changing them too. Editing a definition does not alter a table that a file
// already has.
const wchar_t* const kCreateTables[] = {
    L"CREATE TABLE IF NOT EXISTS userKey(keyId INTEGER PRIMARY KEY, name varchar(64), prikey INTEGER)",
    L"CREATE TABLE IF NOT EXISTS userGroup(groupId INTEGER PRIMARY KEY, name varchar(128),account varchar(32))",
    L"CREATE TABLE IF NOT EXISTS groupData(keyId INTEGER PRIMARY KEY,devId INTEGER ,devNum varchar(128), "
    L"devName varchar(128),groupId INTEGER)",
    L"CREATE TABLE IF NOT EXISTS userView(devId INTEGER, name varchar(128),devnum varchar(128),"
    L"distnum varchar(128), account varchar(32))",
    L"CREATE TABLE IF NOT EXISTS downloadList(userName varchar(32), downloadUrl varchar(128), "
    L"localPath varchar(128), status INTEGER, totalFileSize double, ratio double, endDate varchar(32), "
    L"startDate varchar(32), playStartTime varchar(32), playEndTime varchar(32), deviceNum varchar(128))",
    L"CREATE TABLE IF NOT EXISTS systemConfig(userName varchar(32), capturePath varchar(260), "
    L"recordSavePath varchar(260), recordDownloadPath varchar(260), skinStyle INTEGER, protocol INTEGERR, "
    L"fileCacheTime INTEGERR, captureCacheTime INTEGER, networkCacheTime INTEGER)",
    L"CREATE TABLE IF NOT EXISTS alarmConfig(userName varchar(32), priority INTEGER, path varchar(260))",
    L"CREATE TABLE IF NOT EXISTS tvWallDraft(userName varchar(32), draftName varchar(128), time INTEGER, "
    L"counts INTEGER, nodeId varchar(128),primary key (userName,draftName))",
    L"CREATE TABLE IF NOT EXISTS mapDefaultPoint(userName varchar(32), deviceNum varchar(128), "
    L"level INTEGER,primary key (userName,deviceNum))",
    L"CREATE TABLE IF NOT EXISTS ftpDownloadMgr(userName varchar(32), downloadUrl varchar(256), "
    L"localPath varchar(256), status INTEGER, totalFileSize double, ratio double, endDate varchar(32), "
    L"startDate varchar(32), uploadTime varchar(32), uploadName varchar(128), fileType varchar(32))",
    L"CREATE TABLE IF NOT EXISTS gifList(userName varchar(32), devNum varchar(64), filePath varchar(260), "
    L"endDate varchar(32), startDate varchar(32), memo varchar(128))",
    // Ours, beside the two download tables: why a task of theirs failed, for the next start.
    L"CREATE TABLE IF NOT EXISTS downloadFailure(listName varchar(32), userName varchar(32), "
    L"downloadUrl varchar(256), startDate varchar(32), reason varchar(256), "
    L"primary key (listName,userName,downloadUrl,startDate))",
    // Ours too: the address a task asks for where its downloadUrl (code page 936) lost
    // characters of the one the platform gave, so that a task taken up later asks for the same.
    L"CREATE TABLE IF NOT EXISTS downloadAddress(listName varchar(32), userName varchar(32), "
    L"downloadUrl varchar(256), startDate varchar(32), address varchar(1024), "
    L"primary key (listName,userName,downloadUrl,startDate))",
};

struct DefaultKey {
    int keyId;
    const wchar_t* name;
};
const DefaultKey kDefaultKeys[] = {{1, L"group"}, {2, L"view"}, {3, L"poll"}};

// The reading buffers of the tables' users: a longer stored value is cut, never overrun.
constexpr int kUserNameChars = 63;
constexpr int kLoginTextChars = 127;
constexpr int kPathChars = 259;

// A null text becomes an empty string. With maxChars 63, a 63-character name is returned whole and
// a 70-character one as its first 63.
CString Bounded(const wchar_t* text, int maxChars) {
    CString value(text ? text : L"");
    return value.GetLength() > maxChars ? value.Left(maxChars) : value;
}

using Statement = std::unique_ptr<CSqlStatement>;

// True when the statement ran to its end.
bool Run(CSqlStatement& statement, const char* what) {
    int code = statement.Execute();
    if (code == 0) return true;
    WriteRunLog(L"本地数据库：%S 失败，错误码 %d", what, code);
    return false;
}

}  // namespace

CString DefaultAlarmSound(const CString& programFolder) {
    return programFolder + L"voice\\alarm.wav";
}

bool LocalDatabase::CreateUserInfoTable() {
    return m_db.DirectStatement(kCreateUserInfo) == 0;
}

bool LocalDatabase::CreateTables() {
    for (const wchar_t* sql : kCreateTables) {
        // No transaction is opened here, so tables made before a failure stay, and IF NOT EXISTS
        // passes over them on the next run.
        if (m_db.DirectStatement(sql) != 0) return false;
    }
    // Present from the first start on; later starts find them there.
    for (const DefaultKey& key : kDefaultKeys) {
        // OR IGNORE skips a row whose keyId is taken without reporting an error, so a second start
        // succeeds and an existing row keeps its name and prikey. The literal 1 fills prikey.
        Statement insert(m_db.Statement(L"INSERT OR IGNORE INTO userKey VALUES (?,?,1)"));
        insert->BindInt(0, key.keyId);
        insert->BindText(1, key.name);
        if (!Run(*insert, "userKey")) return false;
    }
    return true;
}

bool LocalDatabase::SaveLastLogin(const LastLogin& login) {
    if (m_db.DirectStatement(L"DELETE FROM userInfo") != 0) return false;
    if (login.userName.IsEmpty() || login.password.IsEmpty()) return true;
    Statement insert(m_db.Statement(L"INSERT INTO userInfo VALUES (?,?,?,?)"));
    insert->BindText(0, login.userName);
    insert->BindText(1, login.password);
    insert->BindText(2, login.tenantName);
    insert->BindText(3, login.tenantKey);
    return Run(*insert, "userInfo");
}

int LocalDatabase::LoadLastLogin(LastLogin& login) {
    Statement select(m_db.Statement(L"SELECT userName, password, terantId, terantName FROM userInfo"));
    int rows = 0;
    while (select->NextRow()) {
        login.userName = Bounded(select->ColumnText(0), kUserNameChars);
        login.password = Bounded(select->ColumnText(1), kLoginTextChars);
        login.tenantName = Bounded(select->ColumnText(2), kLoginTextChars);
        login.tenantKey = Bounded(select->ColumnText(3), kLoginTextChars);
        ++rows;
    }
    return rows;
}

int LocalDatabase::LoadUserSettings(const CString& user, UserSettings& settings) {
    // InitLocalDatabase passes the same object more than once: without this reset soundCount would
    // carry on from the previous load and the sounds would be stored twice.
    settings = UserSettings();
    Statement config(m_db.Statement(
        L"SELECT capturePath, recordSavePath, recordDownloadPath, skinStyle, protocol, fileCacheTime, "
        L"captureCacheTime, networkCacheTime FROM systemConfig WHERE userName=?"));
    config->BindText(0, user);
    int rows = 0;
    while (config->NextRow()) {
        settings.capturePath = Bounded(config->ColumnText(0), kPathChars);
        settings.recordSavePath = Bounded(config->ColumnText(1), kPathChars);
        settings.recordDownloadPath = Bounded(config->ColumnText(2), kPathChars);
        settings.skinStyle = config->ColumnInt(3);
        settings.protocol = config->ColumnInt(4);
        settings.fileCacheTime = config->ColumnInt(5);
        settings.captureCacheTime = config->ColumnInt(6);
        settings.networkCacheTime = config->ColumnInt(7);
        ++rows;
    }
    // Zero tells InitLocalDatabase to insert the defaults, so sound rows alone do not make a user
    // known.
    if (rows == 0) return 0;
    Statement sounds(m_db.Statement(L"SELECT priority, path FROM alarmConfig WHERE userName=?"));
    sounds->BindText(0, user);
    while (sounds->NextRow()) {
        // Sounds past the sixteenth are not stored but still counted: one settings row and 18
        // sound rows return 19 with soundCount at 16.
        if (settings.soundCount < kAlarmSoundCount) {
            AlarmSound& sound = settings.sounds[settings.soundCount++];
            sound.priority = sounds->ColumnInt(0);
            sound.path = Bounded(sounds->ColumnText(1), kPathChars);
        }
        ++rows;
    }
    return rows;
}

// Works with UPDATE alone, so the rows must exist already, from InsertDefaultSettings and
// ImportAlarmPriorities; in SQLite an UPDATE that matches no row is not an error and changes
// nothing.
bool LocalDatabase::SaveUserSettings(const CString& user, const UserSettings& settings) {
    if (!m_db.Begin()) return false;
    Statement config(m_db.Statement(
        L"UPDATE systemConfig SET capturePath=?, recordSavePath=?, recordDownloadPath=?, skinStyle=?, "
        L"protocol=?, fileCacheTime=?, captureCacheTime=?, networkCacheTime=? WHERE userName=?"));
    config->BindText(0, settings.capturePath);
    config->BindText(1, settings.recordSavePath);
    config->BindText(2, settings.recordDownloadPath);
    config->BindInt(3, settings.skinStyle);
    config->BindInt(4, settings.protocol);
    config->BindInt(5, settings.fileCacheTime);
    config->BindInt(6, settings.captureCacheTime);
    config->BindInt(7, settings.networkCacheTime);
    config->BindText(8, user);
    bool ok = Run(*config, "systemConfig");
    // A failed statement ends the loop through ok; the second bound keeps the index inside the
    // array.
    for (int i = 0; ok && i < settings.soundCount && i < kAlarmSoundCount; ++i) {
        Statement sound(m_db.Statement(L"UPDATE alarmConfig SET path=? WHERE userName=? AND priority=?"));
        sound->BindText(0, settings.sounds[i].path);
        sound->BindText(1, user);
        sound->BindInt(2, settings.sounds[i].priority);
        ok = Run(*sound, "alarmConfig");
    }
    // Half a save would leave folders and sounds of two different choices.
    if (ok && m_db.Commit()) return true;
    // Reached after a failed Commit as well, since SQLite can leave the transaction open then and
    // the next Begin would fail.
    m_db.Rollback();
    return false;
}

// After the user and three folders come skinStyle 0, protocol 0, fileCacheTime 300,
// captureCacheTime 300 and networkCacheTime 1000. Nothing in the table makes userName unique, so
// call this only for a user without a row, as InitLocalDatabase does; otherwise a second row would
// appear.
bool LocalDatabase::InsertDefaultSettings(const CString& user, const CString& programFolder) {
    Statement insert(m_db.Statement(L"INSERT INTO systemConfig VALUES (?,?,?,?,0,0,300,300,1000)"));
    insert->BindText(0, user);
    insert->BindText(1, programFolder + L"cache\\snap\\");
    insert->BindText(2, programFolder + L"cache\\record\\");
    insert->BindText(3, programFolder + L"cache\\download\\");
    return Run(*insert, "systemConfig");
}

int LocalDatabase::ImportAlarmPriorities(const CString& user, const CString& iniPath,
                                         const CString& programFolder) {
    if (::GetFileAttributesW(iniPath) == INVALID_FILE_ATTRIBUTES) return 0;
    int added = 0;
    // The names themselves are not used here, just how many there are: three names give priorities
    // 1, 2 and 3.
    int levels = (int)ReadAlarmLevelNames(iniPath).size();
    for (int priority = 1; priority <= levels; ++priority) {
        Statement exists(m_db.Statement(L"SELECT 1 FROM alarmConfig WHERE userName=? AND priority=?"));
        exists->BindText(0, user);
        exists->BindInt(1, priority);
        // An existing row is left alone, so a sound the user chose survives the next start.
        // alarmConfig has no unique key; this check is what prevents duplicates.
        if (exists->StepOnce()) continue;
        Statement insert(m_db.Statement(L"INSERT INTO alarmConfig VALUES (?,?,?)"));
        insert->BindText(0, user);
        insert->BindInt(1, priority);
        insert->BindText(2, DefaultAlarmSound(programFolder));
        if (Run(*insert, "alarmConfig")) ++added;
    }
    return added;
}

bool LocalDatabase::LoadUserKeys(std::vector<UserKey>& keys) {
    keys.clear();
    Statement select(m_db.Statement(L"SELECT keyId, name, prikey FROM userKey"));
    // Tells a query that could not be prepared, which returns false, from an empty table, which
    // returns true with no keys.
    if (!select->IsPrepared()) return false;
    while (select->NextRow()) {
        UserKey key;
        key.keyId = select->ColumnInt(0);
        key.name = Bounded(select->ColumnText(1), kLoginTextChars);
        key.prikey = select->ColumnInt(2);
        keys.push_back(key);
    }
    return true;
}

bool LocalDatabase::InitLocalDatabase(const CString& user, const CString& programFolder,
                                      const CString& iniPath, UserSettings& settings,
                                      std::vector<UserKey>& keys) {
    if (!CreateTables()) return false;
    if (LoadUserSettings(user, settings) == 0) {
        // The folders land in a 260-character field: a longer program folder cannot be kept.
        if (programFolder.GetLength() > 230) return false;
        // The longest suffix, cache\download\, has 15 characters, so a folder of 230 gives a path
        // of 245, within the 259 that Bounded leaves on reading.
        if (!InsertDefaultSettings(user, programFolder)) return false;
        LoadUserSettings(user, settings);
    }
    ImportAlarmPriorities(user, iniPath, programFolder);
    // The rows just imported are in the table but not yet in settings.sounds, so everything is
    // read once more.
    LoadUserSettings(user, settings);
    return LoadUserKeys(keys);
}

CString AlarmSoundFor(const UserSettings& settings, const CString& programFolder, int priority,
                      bool ignoreTable) {
    if (!ignoreTable) {
        for (int i = 0; i < settings.soundCount && i < kAlarmSoundCount; ++i) {
            const AlarmSound& sound = settings.sounds[i];
            if (sound.priority != priority) continue;
            // An alarm must be heard: a level whose sound was cleared plays the default.
            if (!sound.path.IsEmpty()) return sound.path;
            break;
        }
    }
    return DefaultAlarmSound(programFolder);
}

// Differs from AlarmSoundFor when a priority has several rows: here the last row read wins, there
// the first. There is no fallback to the default sound, so an empty result can mean no row or a
// stored empty path.
CString LocalDatabase::GetAlarmConfigPath(const CString& user, int priority) {
    Statement select(m_db.Statement(L"SELECT path FROM alarmConfig WHERE userName=? AND priority=?"));
    select->BindText(0, user);
    select->BindInt(1, priority);
    CString path;
    while (select->NextRow()) path = Bounded(select->ColumnText(0), kPathChars);
    return path;
}

// The name and devnum take no part in the comparison, so a view already there keeps its old ones
// and the call still returns true. userView has no unique key, which leaves this check to prevent
// a second row.
bool LocalDatabase::AddUserView(const CString& user, int devId, const CString& name, const CString& devnum,
                                const CString& distnum) {
    Statement exists(m_db.Statement(L"SELECT 1 FROM userView WHERE devId=? AND distnum=? AND account=?"));
    exists->BindInt(0, devId);
    exists->BindText(1, distnum);
    exists->BindText(2, user);
    if (exists->StepOnce()) return true;
    Statement insert(m_db.Statement(L"INSERT INTO userView VALUES (?,?,?,?,?)"));
    insert->BindInt(0, devId);
    insert->BindText(1, name);
    insert->BindText(2, devnum);
    insert->BindText(3, distnum);
    insert->BindText(4, user);
    return Run(*insert, "userView");
}

bool LocalDatabase::InsertGif(const CString& user, const GifRow& gif, std::vector<CString>& removed) {
    if (!m_db.Begin()) return false;
    Statement insert(m_db.Statement(L"INSERT INTO gifList VALUES (?,?,?,?,?,?)"));
    insert->BindText(0, user);
    insert->BindText(1, gif.devNum);
    insert->BindText(2, gif.filePath);
    // endDate comes before startDate in gifList, while LoadGifList selects them the other way
    // round; each side follows its own order.
    insert->BindText(3, gif.endDate);
    insert->BindText(4, gif.startDate);
    insert->BindText(5, gif.memo);
    // Preparing reads no rows; old is stepped after the insert, inside the same transaction, and
    // so counts the new GIF. The largest rowids come first, LIMIT -1 means no limit, and OFFSET
    // skips the 50 rows to keep: with 50 stored before, the one with the smallest rowid is
    // returned.
    Statement old(m_db.Statement(
        L"SELECT rowid, filePath FROM gifList WHERE devNum=? ORDER BY rowid DESC LIMIT -1 OFFSET ?"));
    if (!Run(*insert, "gifList")) {
        m_db.Rollback();
        return false;
    }
    old->BindText(0, gif.devNum);
    old->BindInt(1, kGifListMax);
    // Gathered first so that no row is deleted while the SELECT is still stepping; the paths are
    // also needed once the rows are gone.
    std::vector<std::pair<int, CString>> extra;
    while (old->NextRow()) extra.emplace_back(old->ColumnInt(0), old->ColumnText(1));
    for (const auto& [rowid, path] : extra) {
        Statement remove(m_db.Statement(L"DELETE FROM gifList WHERE rowid=?"));
        remove->BindInt(0, rowid);
        if (!Run(*remove, "gifList")) {
            m_db.Rollback();
            return false;
        }
    }
    if (!m_db.Commit()) {
        m_db.Rollback();
        return false;
    }
    // Handed over after the commit, because a rollback brings the rows back and their files must
    // then still exist.
    for (const auto& row : extra) removed.push_back(row.second);
    return true;
}

bool LocalDatabase::SaveMapDefaultPoint(const CString& user, const CString& deviceNum, int level) {
    // One point per user: whatever the user had is replaced, other users' points stay.
    if (!m_db.Begin()) return false;
    // The primary key is user and device together, so replacing by key would leave a point on
    // another device in place; hence the delete by user.
    Statement remove(m_db.Statement(L"DELETE FROM mapDefaultPoint WHERE userName=?"));
    remove->BindText(0, user);
    Statement insert(m_db.Statement(L"INSERT INTO mapDefaultPoint VALUES (?,?,?)"));
    insert->BindText(0, user);
    insert->BindText(1, deviceNum);
    insert->BindInt(2, level);
    // The delete must run before the insert, or it would take the new point too; a failure in
    // either means Commit is not reached.
    if (Run(*remove, "mapDefaultPoint") && Run(*insert, "mapDefaultPoint") && m_db.Commit()) return true;
    m_db.Rollback();
    return false;
}

bool LocalDatabase::LoadMapDefaultPoint(const CString& user, CString& deviceNum, int& level) {
    Statement select(m_db.Statement(L"SELECT deviceNum, level FROM mapDefaultPoint WHERE userName=?"));
    select->BindText(0, user);
    bool found = false;
    while (select->NextRow()) {
        deviceNum = select->ColumnText(0);
        level = select->ColumnInt(1);
        found = true;
    }
    return found;
}

std::vector<GifRow> LocalDatabase::LoadGifList(const CString& devNum) {
    // InsertGif trims a device to the same kGifListMax, so after it the limit cuts nothing off.
    Statement select(m_db.Statement(
        L"SELECT devNum, filePath, startDate, endDate, memo FROM gifList WHERE devNum=? LIMIT ?"));
    select->BindText(0, devNum);
    select->BindInt(1, kGifListMax);
    std::vector<GifRow> gifs;
    while (select->NextRow()) {
        GifRow gif;
        gif.devNum = select->ColumnText(0);
        gif.filePath = select->ColumnText(1);
        gif.startDate = select->ColumnText(2);
        gif.endDate = select->ColumnText(3);
        gif.memo = select->ColumnText(4);
        gifs.push_back(gif);
    }
    return gifs;
}
