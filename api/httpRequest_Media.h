#pragma once
// Stream-link, captured-picture and download calls.
#include <memory>
#include <string>

#include "api/Records_Media.h"
#include "api/ReplyLists.h"
#include "api/httpRequest.h"

class httpRequest_ValidStreamLink : public httpRequest {
public:
    httpRequest_ValidStreamLink();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string phoneId;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_DeviceVideoImageList : public httpRequest {
public:
    httpRequest_DeviceVideoImageList();
    std::unique_ptr<httpResponse> CreateResponse() override;

    int deviceId = 0;             // sent when above 0, like districtId
    int districtId = 0;
    std::string fileName;
    std::string startTime;
    std::string endTime;
    int resultType = 0;
    int numPerPage = 0;
    int pageNum = 0;

protected:
    void FillBody(Json::Value& body) override;
};

// Never sent: its local delivery hands the caller a DownloadJob built from the texts.
class httpRequest_Download : public httpRequest {
public:
    httpRequest_Download();
    // This call has no reply to read.
    std::unique_ptr<httpResponse> CreateResponse() override { return nullptr; }
    // The job becomes the receiver's entity; the request deletes itself.
    bool DeliverLocal(Receiver* receiver) override;

    std::string fileName;
    std::string url;
    std::string spare;            // emptied by ApiDownload; goes to the job's device number
    std::string targetPath;
};

// Entity: the page (none without "pageInfo"); items: the pictures of "listInfo".
class httpResponse_VideoImage : public PagedListResponse<VideoImageInfo> {};

// Number: "streamLink" of the reply (a number, or a flag as 0 or 1).
class httpResponse_ValidStreamLink : public httpResponse {
public:
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    int streamLink = 0;
};

// Pictures captured between two dates ("%Y-%m-%d"), the whole list (queue 0, waiting).
int ApiDeviceVideoImageList(const std::string& startTime, const std::string& endTime, Receiver* receiver);
// A DownloadJob for the file, in the receiver's entity; no network traffic. The caller starts it.
int ApiDownload(const std::string& fileName, const std::string& url, const std::string& unused,
                const std::string& targetPath, Receiver* receiver);
