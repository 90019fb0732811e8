#pragma once
// Shared by the business-management tests: one logged-in stand-in per test program, GIF files
// read back frame by frame, and the stand-in's picture downloads.
#include <string>
#include <vector>

#include "api/Records_Device.h"
#include "platform/CString.h"
#include "tests/support/StandIn.h"

namespace ywgltest {

// The stand-in, reset, with the client's addresses pointing at it and the operator logged in.
testsupport::StandIn& LoggedInServer();
// The stand-in's device record of a device id (names in the ANSI code page).
DeviceInfo StandInDevice(int deviceId, const wchar_t* name);
// The picture paths the stand-in served (GET /gifpics/...), in order.
std::vector<std::string> PictureDownloads(const testsupport::StandIn& server);

struct GifFacts {
    bool valid = false;         // GIF89a, every block well formed, ends with the trailer
    int frames = 0;
    int width = 0, height = 0;  // the logical screen
    std::vector<int> delays;    // hundredths of a second, one per control extension
    bool loops = false;         // the NETSCAPE2.0 block with count 0
};
GifFacts ReadGif(const CString& path);
bool FileExists(const CString& path);

}  // namespace ywgltest
