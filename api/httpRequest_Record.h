#pragma once
// Cloud recordings (paged list and count), cloud storage start and stop, and recordings on a
// device's own storage.
#include <memory>
#include <string>

#include "api/Records_Device.h"
#include "api/Records_Media.h"
#include "api/ReplyLists.h"
#include "api/httpRequest.h"

// Start and stop of cloud storage: JSON objects without the envelope and without "method".
class httpRequest_ExcuteStore : public httpRequest {
public:
    httpRequest_ExcuteStore();

    std::string deviceNum;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_BreakStore : public httpRequest {
public:
    httpRequest_BreakStore();

    std::string deviceNum;

protected:
    void FillBody(Json::Value& body) override;
};

// A query text: the times keep their blank, which the query writer sends as "%20".
class httpRequest_FileQuery : public httpRequest {
public:
    httpRequest_FileQuery();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string deviceid;
    std::string starttime;
    std::string endtime;
    int pagesize = 0;
    int pagenum = 0;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_FileQtyQuery : public httpRequest {
public:
    httpRequest_FileQtyQuery();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string deviceNum;
    std::string startTime;
    std::string endTime;
    int uriType = 0;              // sent only when 1, 2 or 3

protected:
    void FillBody(Json::Value& body) override;
    const char* MethodName() const override { return "device/fileQuery"; }
};

// No response class: a reply ends the call with "-1" (no caller sends it).
class httpRequest_LocalFileReq : public httpRequest {
public:
    httpRequest_LocalFileReq();
    std::unique_ptr<httpResponse> CreateResponse() override { return nullptr; }

    std::string deviceNum;
    std::string startTime;
    std::string endTime;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_LocalFileQuery : public httpRequest {
public:
    httpRequest_LocalFileQuery();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string deviceId;
    std::string startTime;
    std::string endTime;
    int sort = 0;
    int reqType = 0;              // 1: by time (reqTime, fileQty, sn); 0: by file location
    int fileLocation = 0;
    std::string reqTime;
    int fileQty = 0;
    std::string sn;
    int resultType = 0;           // 0: pages (numPerPage, pageNum); 1: a window (listSize, lastIndex)
    int numPerPage = 0;
    int pageNum = 0;
    int listSize = 0;
    int lastIndex = 0;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_LocalFilePlay : public httpRequest {
public:
    httpRequest_LocalFilePlay();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string deviceNum;
    std::string startTime;
    std::string endTime;
    int fileLocation = 0;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_LocalFileCtrl : public httpRequest {
public:
    httpRequest_LocalFileCtrl();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string deviceNum;
    std::string rtspUri;
    int cseq = 0;
    double scale = 0.0;           // sent when above -1.0
    int npt = 0;                  // sent when 0 or more

protected:
    void FillBody(Json::Value& body) override;
    const char* MethodName() const override { return "device/localFileReq"; }
};

// Entity: the page of "result" (none without it); items: the recordings of "listInfo"; the
// receiver's text is emptied.
class httpResponse_FileQuery : public PagedListResponse<VideoFileInfo> {
public:
    httpResponse_FileQuery() : PagedListResponse<VideoFileInfo>("result") {}
    bool HandOver(Receiver& receiver, httpRequest& request) override;
};

// Number: the recording count of "result".
class httpResponse_FileQtyQuery : public httpResponse {
public:
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    int count = 0;
};

// Entity: the page of "pageInfo" (empty, not none, without it); text: "pageInfo" when it is a
// text; number: the request's fileLocation.
class httpResponse_LocalFileQuery : public httpResponse {
public:
    explicit httpResponse_LocalFileQuery(int fileLocation) : page(new PageInfo<LocalFileInfo>),
                                         m_fileLocation(fileLocation) {}
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    std::unique_ptr<PageInfo<LocalFileInfo>> page;
    std::string text;

private:
    int m_fileLocation;
};

// Text: one text member of the reply ("rtspUrl" of the play call, "result" of the control).
class httpResponse_TextMember : public httpResponse {
public:
    explicit httpResponse_TextMember(const char* key) : m_key(key) {}
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    std::string text;

private:
    const char* m_key;
};

class httpResponse_LocalFilePlay : public httpResponse_TextMember {
public:
    httpResponse_LocalFilePlay() : httpResponse_TextMember("rtspUrl") {}
};

class httpResponse_LocalFileCtrl : public httpResponse_TextMember {
public:
    httpResponse_LocalFileCtrl() : httpResponse_TextMember("result") {}
};

// Cloud recordings of a device in a time range, one page (queue 0, waiting).
int ApiFileQuery(const std::string& deviceId, const std::string& startTime, const std::string& endTime,
                 const std::string& unused1, const std::string& unused2, int storageFlag, int pageSize,
                 int pageNum,
                 Receiver* receiver, int timeoutSec);
int ApiFileQtyQuery(const std::string& deviceNum, const std::string& startTime, const std::string& endTime,
                    const std::string& unused, Receiver* receiver);
// A phone's uploaded files of a span (empty texts: no limit), page by page: -1 with nothing
// sent unless the device is a phone (type 300), else what the FTP list call returns.
int QueryPhoneFiles(const DeviceInfo& phone, const std::string& start, const std::string& end, int pageSize,
                    int page, Receiver* receiver);
// Starts and stops cloud storage of a device.
int ApiExcuteStore(const std::string& deviceNum, int minutes, Receiver* receiver);
int ApiBreakStore(const std::string& deviceNum, Receiver* receiver);
// Seeks a device-storage playback (queue 0, no waiting).
int ApiLocalFileCtrl(const std::string& deviceNum, const std::string& rtspUri, const std::string& unused1,
                     const std::string& unused2, int npt, Receiver* receiver);
