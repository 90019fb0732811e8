/*
 * Turns the user's ticks into a download plan: rows are put in list order, unusable ones dropped,
 * and each remaining picture gets a cache path that no other in the plan shares. The functions
 * keep no state between calls.
 */
#include "video/GifPictureTable.h"

#include <algorithm>
#include <set>

#include "common/SafeFileName.h"
#include "common/TextConvert.h"

namespace video {

namespace {

// name(n).ext for the n-th repeat of a name already planned.
CString Numbered(const CString& name, int n) {
    int dot = name.ReverseFind(L'.');
    // A dot in first place starts no extension: .jpg becomes .jpg(1), while cam.jpg becomes
    // cam(1).jpg.
    CString stem = dot > 0 ? name.Left(dot) : name;
    CString ext = dot > 0 ? name.Mid(dot) : CString();
    CString out;
    out.Format(L"%s(%d)%s", stem.GetString(), n, ext.GetString());
    return out;
}

}  // namespace

std::vector<VideoImageInfo> PicturesOfDevice(const std::vector<VideoImageInfo>& all, int deviceId) {
    std::vector<VideoImageInfo> out;
    for (const VideoImageInfo& picture : all)
        if (deviceId <= 0 || picture.deviceId == deviceId) out.push_back(picture);
    return out;
}

CString GifCacheFolder(const CString& cacheRoot, const CString& channelName) {
    CString root = cacheRoot;
    root.TrimRight(L'\\');
    return root + L"\\" + SafeFileNameComponent(channelName);
}

std::vector<GifPictureEntry> PlanGifPictures(const std::vector<VideoImageInfo>& listed,
                                             std::vector<int> tickedRows, const CString& cacheFolder) {
    std::sort(tickedRows.begin(), tickedRows.end());
    tickedRows.erase(std::unique(tickedRows.begin(), tickedRows.end()), tickedRows.end());
    std::vector<GifPictureEntry> plan;
    std::set<CString> taken;
    for (int row : tickedRows) {
        // Counts planned pictures, not ticks, so a row left out below uses up no place.
        if (int(plan.size()) >= kGifMaxPictures) break;
        if (row < 0 || row >= int(listed.size()) || listed[row].filePath.empty()) continue;
        GifPictureEntry entry;
        entry.url = listed[row].filePath;
        entry.fileName = AnsiToCString(listed[row].fileName);
        CString name = SafeFileNameComponent(entry.fileName);
        CString unique = name;
        // Windows ignores case in file names, so the set holds lower-case forms. A.jpg, a.jpg,
        // a.jpg become A.jpg, a(1).jpg, a(2).jpg: each try numbers the original name, not the last
        // try.
        for (int n = 1; taken.count(CString(unique).MakeLower()); ++n) unique = Numbered(name, n);
        taken.insert(CString(unique).MakeLower());
        entry.localPath = cacheFolder + L"\\" + unique;
        if (!PathInsideFolder(cacheFolder, entry.localPath)) continue;
        plan.push_back(entry);
    }
    return plan;
}

}  // namespace video
