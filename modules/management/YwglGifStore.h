#pragma once
// The module's reach into the local table gifList: its own connection to the client's database
// file for each read or write, so it needs nothing of the application object.
#include <vector>

#include "platform/CString.h"
#include "shell/LocalDatabase.h"

namespace ywgl {

// ".\lumaris.db" unless a test points it elsewhere.
void SetGifDatabasePath(const CString& path);
// The device's GIFs of every user, at most kGifListMax; empty when the file cannot be read.
std::vector<GifRow> LoadDeviceGifs(const CString& devNum);
// Keeps a GIF the user made; files of rows the device let go are deleted when they lie in
// gifFolder (the module's own), never elsewhere.
bool AddDeviceGif(const CString& user, const GifRow& gif, const CString& gifFolder);

// What saving GIFs into a folder gave: how many were copied, the names whose file is gone and
// the names that could not be written.
struct GifSaveResult {
    int copied = 0;
    std::vector<CString> missing;
    std::vector<CString> failed;
};
// Copies each GIF file into folder under its own name, made safe and unique there: a file
// already in the folder is never overwritten.
GifSaveResult SaveGifsTo(const std::vector<CString>& paths, const CString& folder);

}  // namespace ywgl
