#pragma once
// Recording and file records: cloud recordings, files on a device's own storage, pictures
// that devices captured, and files uploaded to the platform's FTP store. Texts are in the
// ANSI code page.
#include <cstdint>
#include <string>

namespace Json { class Value; }

// A URL text from a reply (UTF-8 with %XX escapes) in its decoded ANSI form.
std::string UrlDecodeToAnsi(const std::string& utf8);
// A whole address as the platform sends one: UTF-8, with every byte an address cannot carry as
// it is (non-ASCII, a blank, a control character) as %XX. Escapes already there stay as they are.
std::string EscapeAddress(const std::string& utf8);
// The same for an address kept in the ANSI code page, as the records keep their texts.
std::string AnsiAddressToSent(const std::string& ansi);

// One recording on a device's own storage.
struct LocalFileInfo {
    int64_t startTime = 0;        // may be milliseconds: kept as the full 64-bit value
    int64_t endTime = 0;
    std::string startTimeString;
    std::string endTimeString;
    std::string name;
    std::string filePath;
    int id = 0;
    std::string deviceId;
    std::string address;
    std::string fileSize;
    std::string sn;

    void Parse(const Json::Value& object);
};

// One recording that can be played: a cloud recording, or a device file made playable.
struct VideoFileInfo {
    std::string httpUri;          // URL-decoded, ANSI: what the lists show and compare
    std::string sentUri;          // "httpUri" as the reply gave it (UTF-8): see RecordAddress
    std::string playDataSize;
    std::string playStartTime;
    std::string playEndTime;
    std::string snapShotUri;
    int deviceId = 0;             // the rest is filled by the module that lists the record
    int rowIndex = 0;
    std::string deviceName;
    std::string deviceNum;
    int windowIndex = 0;
    bool isCloudFile = true;
    std::string name;
    int extraValue = 0;
    std::string deviceIdText;

    void Parse(const Json::Value& object);
    // Turns a device-local file into a play item.
    void CopyFields(const LocalFileInfo& file);
};

// The address to ask for a recording at (the player, a download): the one the platform gave
// while httpUri is still its decoded form, else httpUri back in the form the platform sends.
// httpUri itself would ask for another file: its code page 936 bytes are not the UTF-8 the
// platform escaped, and a character with no 936 form is a "?" in it.
std::string RecordAddress(const VideoFileInfo& record);

// One picture a device captured.
struct VideoImageInfo {
    int deviceVideoImageId = 0;
    int deviceId = 0;
    int districtId = 0;
    std::string createTime;
    std::string videoTime;
    std::string fileName;
    std::string filePath;
    std::string memo;

    void Parse(const Json::Value& object);
};

// One file in the platform's FTP store (uploaded by phones and clients).
struct FtpFileInfo {
    int fileId = 0;
    int accountId = 0;
    std::string accountName;
    std::string fileName;
    std::string fileUrl;
    std::string filePath;
    double fileLength = 0;
    std::string fileType;
    int64_t uploadTime = 0;       // milliseconds since 1970 as the server gives it
    std::string uploadTimeString;
    bool successFlag = false;
    std::string telMeid;
    std::string telImei;
    std::string telModel;
    std::string webDownloadUrl;   // ANSI: what the lists show, compare and store
    // "webDownloadUrl" as the reply gave it (UTF-8): its ANSI form loses every character code
    // page 936 lacks ("?"), which names another file.
    std::string webDownloadAddress;

    void Parse(const Json::Value& object);
};
