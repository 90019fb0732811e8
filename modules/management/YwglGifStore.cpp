/*
 * Keeps records of a device's GIFs in a local SQLite database and copies GIF files out to a given
 * folder. Loading and adding each open a connection of their own on the path held in DatabasePath,
 * so a path set by SetGifDatabasePath counts from the next call on.
 */
#include "modules/management/YwglGifStore.h"

#include "common/RunLog.h"
#include "common/SafeFileName.h"
#include "common/TextConvert.h"
#include "modules/management/YwglRules.h"
#include "shell/DownloadTasks.h"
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
    // Files are deleted only after the insert has succeeded, so a failed write leaves them on
    // disk.
    for (const CString& path : removed)
        if (PathInsideFolder(gifFolder, path)) ::DeleteFileW(path);
    return true;
}

GifSaveResult SaveGifsTo(const std::vector<CString>& paths, const CString& folder) {
    GifSaveResult result;
    ::CreateDirectoryW(folder, nullptr);
    for (const CString& path : paths) {
        CString name = GifFileName(path);
        // Checked before copying so that a vanished source is reported as missing and not as a
        // failed write.
        if (::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
            result.missing.push_back(name);
            continue;
        }
        std::string target = DownloadTargetPath(folder, WideToAnsi(name));
        // TRUE makes CopyFileW fail when the target exists, so a file that appears after the name
        // was chosen is counted as failed and not overwritten.
        if (target.empty() || !::CopyFileW(path, AnsiToCString(target), TRUE)) {
            result.failed.push_back(name);
            continue;
        }
        ++result.copied;
    }
    WriteRunLog(L"业务管理：GIF下载 %d 个，文件不存在 %d 个，失败 %d 个", result.copied,
                int(result.missing.size()), int(result.failed.size()));
    return result;
}

}  // namespace ywgl
