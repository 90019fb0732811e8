#pragma once
// Window-free steps of the GIF creation dialog: which listed pictures belong to the channel,
// which ticked rows become frames (at most kGifMaxPictures, in list order), and where each is
// cached. Cache paths are built from the channel's and the server's names through the shared
// safe file-name function, and a path that would leave its folder is never planned.
#include <string>
#include <vector>

#include "api/Records_Media.h"
#include "platform/CString.h"

namespace video {

constexpr int kGifMaxPictures = 50;

struct GifPictureEntry {
    std::string url;          // as the server gave it
    CString fileName;         // the server's name, for the log
    CString localPath;        // <cacheRoot>\<channel>\<file>, inside the channel's folder
};

// The pictures of the channel whose id is deviceId (every picture when deviceId is 0 or less:
// the reply names no device), in the order given.
std::vector<VideoImageInfo> PicturesOfDevice(const std::vector<VideoImageInfo>& all, int deviceId);

// The channel's cache folder: <cacheRoot>\<safe channel name>.
CString GifCacheFolder(const CString& cacheRoot, const CString& channelName);

// The ticked rows (any order, duplicates and rows outside the list ignored) in list order, at
// most kGifMaxPictures, each with its cache path. Two pictures with the same safe name get
// "name(n).ext" so neither overwrites the other; a picture without a URL is left out.
std::vector<GifPictureEntry> PlanGifPictures(const std::vector<VideoImageInfo>& listed,
                                             std::vector<int> tickedRows, const CString& cacheFolder);

}  // namespace video
