#include "api/Records_Media.h"

#include "common/CurlInclude.h"
#include "api/JsonRead.h"

namespace {

// The %XX escapes undone, the bytes kept as they are; the text unchanged when that fails.
std::string UrlDecode(const std::string& text) {
    int length = 0;
    char* decoded = curl_easy_unescape(nullptr, text.c_str(), (int)text.size(), &length);
    if (!decoded) return text;
    std::string out(decoded, length);
    curl_free(decoded);
    return out;
}

}  // namespace

// Escapes are undone on the UTF-8 text, so an escaped Chinese name decodes to UTF-8 first.
std::string UrlDecodeToAnsi(const std::string& utf8) {
    return JsonToAnsi(UrlDecode(utf8));
}

std::string EscapeAddress(const std::string& utf8) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (unsigned char c : utf8) {
        if (c > 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string AnsiAddressToSent(const std::string& ansi) {
    return EscapeAddress(AnsiToJson(ansi));
}

std::string RecordAddress(const VideoFileInfo& record) {
    if (record.sentUri.empty() || UrlDecodeToAnsi(record.sentUri) != record.httpUri)
        return AnsiAddressToSent(record.httpUri);
    // Its escapes as the platform made them, unless it escaped the scheme's "://" too: no
    // client can ask for such an address, so that one is decoded first.
    if (record.sentUri.find("://") != std::string::npos)
        return EscapeAddress(record.sentUri);
    return EscapeAddress(UrlDecode(record.sentUri));
}

void LocalFileInfo::Parse(const Json::Value& o) {
    ReadInt64(o, "startTime", startTime);
    ReadInt64(o, "endTime", endTime);
    ReadText(o, "startTimeString", startTimeString);
    ReadText(o, "endTimeString", endTimeString);
    ReadText(o, "name", name);
    ReadText(o, "filePath", filePath);
    ReadInt(o, "id", id);
    ReadText(o, "deviceId", deviceId);
    ReadText(o, "address", address);
    ReadText(o, "fileSize", fileSize);
    ReadText(o, "sn", sn);
}

void VideoFileInfo::Parse(const Json::Value& o) {
    std::string uri;
    if (ReadUtf8(o, "httpUri", uri)) {
        httpUri = UrlDecodeToAnsi(uri);
        sentUri = uri;
    }
    ReadText(o, "playDataSize", playDataSize);
    ReadText(o, "playStartTime", playStartTime);
    ReadText(o, "playEndTime", playEndTime);
    ReadText(o, "snapShotUri", snapShotUri);
}

void VideoFileInfo::CopyFields(const LocalFileInfo& file) {
    httpUri = file.filePath;
    sentUri.clear();
    name = file.name;
    isCloudFile = false;
    playStartTime = file.startTimeString;
    playEndTime = file.endTimeString;
    playDataSize = file.fileSize;
    deviceIdText = file.deviceId;
}

void VideoImageInfo::Parse(const Json::Value& o) {
    ReadInt(o, "deviceVideoImageId", deviceVideoImageId);
    ReadInt(o, "deviceId", deviceId);
    ReadInt(o, "districtId", districtId);
    ReadText(o, "createTime", createTime);
    ReadText(o, "videoTime", videoTime);
    ReadText(o, "fileName", fileName);
    ReadText(o, "memo", memo);
    ReadText(o, "filePath", filePath);
}

void FtpFileInfo::Parse(const Json::Value& o) {
    ReadInt(o, "fileId", fileId);
    ReadInt(o, "accountId", accountId);
    ReadText(o, "accountName", accountName);
    ReadText(o, "fileName", fileName);
    ReadText(o, "fileUrl", fileUrl);
    ReadText(o, "filePath", filePath);
    ReadDouble(o, "fileLength", fileLength);
    ReadText(o, "fileType", fileType);
    ReadInt64(o, "uploadTime", uploadTime);        // a millisecond time does not fit 32 bits
    ReadText(o, "uploadTimeString", uploadTimeString);
    bool success = false;
    successFlag = ReadBool(o, "successFlag", success) && success;
    // A MEID given as a number is longer than 32 bits.
    int64_t meid = 0;
    if (ReadInt64(o, "telMeid", meid)) telMeid = std::to_string(meid);
    ReadText(o, "telImei", telImei);
    ReadText(o, "telModel", telModel);
    ReadText(o, "webDownloadUrl", webDownloadUrl);
    ReadUtf8(o, "webDownloadUrl", webDownloadAddress);
}
