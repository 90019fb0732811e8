#include "modules/management/YwglGifStore.h"

#include "common/RunLog.h"
#include "common/SafeFileName.h"
#include "sqlite/CDbSQLite.h"

namespace ywgl {

namespace {

CString& DatabasePath() {
    static CString path = L"lumaris.db";
    return path;
}

}  // namespace

void SetGifDatabasePath(const CString& path) { DatabasePath() = path; }

std::vector<GifRow> LoadDeviceGifs(const CString& devNum) {
    CDbSQLite db;
    if (!db.Open(DatabasePath())) return {};
    return LocalDatabase(db).LoadGifList(devNum);
}

bool AddDeviceGif(const CString& user, const GifRow& gif, const CString& gifFolder) {
    CDbSQLite db;
    std::vector<CString> removed;
    if (!db.Open(DatabasePath()) || !LocalDatabase(db).InsertGif(user, gif, removed)) {
        WriteRunLog(L"业务管理：GIF记录写入失败 %s", gif.filePath.GetString());
        return false;
    }
    for (const CString& path : removed)
        if (PathInsideFolder(gifFolder, path)) ::DeleteFileW(path);
    return true;
}

}  // namespace ywgl
