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

}  // namespace ywgl
