/*
 * Finds a media file's length in whole seconds by asking MediaInfo for a duration text and parsing
 * it. MediaDurationSec takes the function table from Library(), turns the Windows path into a Unix
 * one and runs one handle through create, open, get, close and destroy. A failure at any of these
 * points ends in -1.
 */
#include "modules/playback/MediaDuration.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/RunLog.h"
#include "platform/DynamicSymbol.h"
#include "platform/Path.h"

namespace {

// The narrow entry points of the library (native calling convention, UTF-8 texts).
using NewFn = void* (*)();
using OpenFn = size_t (*)(void*, const char*);
using GetFn = const char* (*)(void*, int, size_t, const char*, int, int);
using CloseFn = void (*)(void*);

constexpr int kStreamGeneral = 0;
constexpr int kInfoText = 1;
constexpr int kInfoName = 0;

struct MediaInfoLibrary {
    NewFn create = nullptr;
    OpenFn open = nullptr;
    GetFn get = nullptr;
    CloseFn close = nullptr;
    CloseFn destroy = nullptr;
    bool ok = false;
};

// The static's initialiser runs once, even when threads race here, so a failed load is final too:
// ok stays false and later calls do not try again.
const MediaInfoLibrary& Library() {
    // Loaded once and kept for the life of the process.
    static const MediaInfoLibrary library = [] {
        MediaInfoLibrary lib;
        void* handle = dlopen("libmediainfo.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            WriteRunLog("media info: the library is not there (%s); durations stay unknown\n", dlerror());
            return lib;
        }
        lib.create = platform::Symbol<NewFn>(handle, "MediaInfoA_New");
        lib.open = platform::Symbol<OpenFn>(handle, "MediaInfoA_Open");
        lib.get = platform::Symbol<GetFn>(handle, "MediaInfoA_Get");
        lib.close = platform::Symbol<CloseFn>(handle, "MediaInfoA_Close");
        lib.destroy = platform::Symbol<CloseFn>(handle, "MediaInfoA_Delete");
        lib.ok = lib.create && lib.open && lib.get && lib.close && lib.destroy;
        if (!lib.ok) WriteRunLog("media info: the library lacks its entry points\n");
        return lib;
    }();
    return library;
}

}  // namespace

int64_t ParseMediaDuration(const char* text) {
    if (!text) return -1;
    int hours = 0, minutes = 0, seconds = 0, used = 0;
    // %n stores the characters read so far and is not counted in the result, hence 3. For
    // "01:02:03.456" used is 8, text[8] is the dot and the result is 3723; "01:02:03x" gives -1.
    if (std::sscanf(text, "%d:%d:%d%n", &hours, &minutes, &seconds, &used) != 3) return -1;
    if (hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) return -1;
    if (text[used] != '\0' && text[used] != '.') return -1;
    return static_cast<int64_t>(hours) * 3600 + minutes * 60 + seconds;
}

int64_t MediaDurationSec(const CString& path) {
    const MediaInfoLibrary& lib = Library();
    if (!lib.ok || path.IsEmpty()) return -1;
    std::string unixPath = platform::UnixPath(path);
    void* info = lib.create();
    if (!info) return -1;
    int64_t seconds = -1;
    // Open returns 0 on failure. The text from get belongs to the handle, so it is parsed before
    // close and destroy.
    if (lib.open(info, unixPath.c_str()) != 0) {
        seconds = ParseMediaDuration(lib.get(info, kStreamGeneral, 0, "Duration/String3", kInfoText, kInfoName));
        lib.close(info);
    }
    lib.destroy(info);
    if (seconds < 0) WriteRunLog("media info: no duration for %s\n", unixPath.c_str());
    return seconds;
}
