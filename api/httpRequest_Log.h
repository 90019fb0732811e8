#pragma once
// Operation log and FTP store calls.
#include <memory>
#include <string>

#include "api/Records_Alarm.h"
#include "api/Records_Media.h"
#include "api/ReplyLists.h"
#include "api/httpRequest.h"

class httpRequest_LogList : public httpRequest {
public:
    httpRequest_LogList();
    std::unique_ptr<httpResponse> CreateResponse() override;

    int id = 0;                   // sent when -1 or more, like resultType and timeSort
    std::string deviceId;
    std::string deviceNum;
    std::string logUserNameLike;
    std::string logSessionIdLike;
    std::string logOperateLike;
    std::string reqAddLike;
    std::string logLevel;
    std::string startTime;
    std::string endTime;
    int timeSort = 0;
    int resultType = 0;           // 0: paged (numPerPage, pageNum)
    int numPerPage = 0;
    int pageNum = 0;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_FtpList : public httpRequest {
public:
    httpRequest_FtpList();
    std::unique_ptr<httpResponse> CreateResponse() override;

    int accountId = 0;            // sent when not 0
    std::string fileName;
    std::string logUserNameLike;
    int districtId = 0;           // always sent
    std::string uploadtimeStart;
    std::string uploadtimeEnd;
    bool successFlag = false;     // sent as the text "true" or "false"
    short leaveOutSuccessFlag = 1;
    int resultType = 0;
    int numPerPage = 0;
    int pageNum = 0;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_FtpUpLoad : public httpRequest {
public:
    httpRequest_FtpUpLoad();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string fileName;
    double fileLength = 0;        // sent when not 0
    std::string telImei;
    std::string telMeid;
    std::string telModel;
    int districtId = 0;           // sent when not 0
    int subFlag = 0;              // sent when 0 or more

protected:
    void FillBody(Json::Value& body) override;
};

// Entity: the page (none without "pageInfo"); items: the entries of "listInfo".
class httpResponse_LogList : public PagedListResponse<LogInfo> {};

// As the log list; the receiver's text becomes "1".
class httpResponse_FtpList : public PagedListResponse<FtpFileInfo> {
public:
    bool HandOver(Receiver& receiver, httpRequest& request) override;
};

// Text: "result" of the reply, written as text (the server's id for the upload).
class httpResponse_FtpUpload : public httpResponse {
public:
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    std::string result;
};

// Paged operation-log query (queue 0, no waiting). A paging value below -1 is not taken.
int ApiLogList(const std::string& deviceId, const std::string& deviceNum, const std::string& logUserNameLike,
               const std::string& logSessionIdLike, const std::string& logOperateLike,
               const std::string& reqAddLike,
               const std::string& logLevel, const std::string& startTime, const std::string& endTime,
               int numPerPage, int pageNum, Receiver* receiver);
// Paged FTP file query (queue 0, waiting up to 600 seconds).
int ApiFtpList(int accountId, const std::string& fileName, const std::string& logUserNameLike, int districtId,
               const std::string& uploadtimeStart, const std::string& uploadtimeEnd, int numPerPage,
               int pageNum,
               Receiver* receiver);
// Registers an uploaded file.
int ApiFtpUpLoad(int districtId, Receiver* receiver, double fileLength, const std::string& fileName);
