#include "tests/modules/management/ywgl/YwglTestSupport.h"

#include <windows.h>

#include "api/ApiGlobals.h"
#include "api/Receiver.h"
#include "api/httpRequest_Session.h"
#include "common/TextConvert.h"
#include "platform/File.h"

namespace ywgltest {

testsupport::StandIn& LoggedInServer() {
    // Static, so every caller shares one server and a later call wipes the requests an earlier
    // test left.
    static testsupport::StandIn server;
    server.Reset();
    g_apiBaseUrl = server.BaseUrl();
    g_tenantBaseUrl = server.BaseUrl();
    Receiver result;
    auto* login = new httpRequest_Login;
    login->username = "operator";
    login->password = "Op@2024";
    login->tenant = "tn-lumaris-01";
    SendRequest(2, login, &result, 5);
    result.ReleaseAll();
    server.Reset();   // the tests count only what follows
    return server;
}

DeviceInfo StandInDevice(int deviceId, const wchar_t* name) {
    DeviceInfo device;
    device.deviceId = deviceId;
    device.name = WideToAnsi(name);
    char number[32];
    // Pads the id to four digits: 7 gives 34020000001320000007, 20 digits in all.
    wsprintfA(number, "3402000000132000%04d", deviceId);
    device.value = number;
    return device;
}

std::vector<std::string> PictureDownloads(const testsupport::StandIn& server) {
    std::vector<std::string> out;
    Json::Value requests = server.Requests();
    for (const Json::Value& r : requests) {
        std::string path = r["path"].asString();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; substr(9) then drops "/gifpics/".
        if (r["method"].asString() == "GET" && path.rfind("/gifpics/", 0) == 0) out.push_back(path.substr(9));
    }
    return out;
}

// A directory counts as existing too.
bool FileExists(const CString& path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

namespace {

// Skips sub-blocks from pos; false when they run past the end.
bool SkipSubBlocks(const std::vector<unsigned char>& b, size_t& pos) {
    while (pos < b.size()) {
        unsigned n = b[pos++];
        if (n == 0) return true;
        pos += n;
    }
    return false;
}

}  // namespace

GifFacts ReadGif(const CString& path) {
    GifFacts facts;
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return facts;
    std::vector<unsigned char> b(size_t(file.GetLength()));
    // An empty file skips the read and is turned away by the size check below.
    if (!b.empty() && file.Read(b.data(), UINT(b.size())) != b.size()) return facts;
    if (b.size() < 14 || memcmp(b.data(), "GIF89a", 6) != 0) return facts;
    facts.width = b[6] | (b[7] << 8);
    facts.height = b[8] | (b[9] << 8);
    size_t pos = 13;
    // A colour table holds 2^(n+1) entries of 3 bytes: n = 7 skips 3 << 8 = 768.
    if (b[10] & 0x80) pos += 3u << ((b[10] & 7) + 1);
    while (pos < b.size()) {
        unsigned char kind = b[pos++];
        if (kind == 0x3B) {
            // Bytes after the trailer make the file invalid.
            facts.valid = pos == b.size();
            return facts;
        }
        if (kind == 0x21 && pos + 1 < b.size()) {
            unsigned char label = b[pos++];
            // The peeks leave pos on the block's size byte, where SkipSubBlocks must start.
            if (label == 0xF9 && pos + 5 < b.size()) facts.delays.push_back(b[pos + 2] | (b[pos + 3] << 8));
            if (label == 0xFF && pos + 16 < b.size() && memcmp(&b[pos + 1], "NETSCAPE2.0", 11) == 0)
                facts.loops = b[pos + 14] == 0 && b[pos + 15] == 0;
            if (!SkipSubBlocks(b, pos)) return facts;
        } else if (kind == 0x2C && pos + 9 <= b.size()) {
            unsigned char packed = b[pos + 8];
            pos += 9;
            if (packed & 0x80) pos += 3u << ((packed & 7) + 1);
            ++pos;   // LZW minimum code size
            if (!SkipSubBlocks(b, pos)) return facts;
            ++facts.frames;
        } else {
            return facts;
        }
    }
    return facts;
}

}  // namespace ywgltest
