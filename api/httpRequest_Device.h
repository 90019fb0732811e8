#pragma once
// Device list, device tree, group list, play address and device update calls.
#include <memory>
#include <string>

#include "api/Records_District.h"
#include "api/ReplyLists.h"
#include "api/httpRequest.h"

class httpRequest_GetDeviceList : public httpRequest {
public:
    httpRequest_GetDeviceList();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string deviceNum;
    std::string deviceName;
    std::string address;
    std::string deviceTypes;
    int resultType = 1;           // 0: paged (numPerPage, pageNum), 1: the whole list
    int numPerPage = 0;
    int pageNum = 0;

protected:
    void FillBody(Json::Value& body) override;
    const char* MethodName() const override { return "device/treeList"; }
};

class httpRequest_GetDeviceTreeList : public httpRequest {
public:
    httpRequest_GetDeviceTreeList();
    std::unique_ptr<httpResponse> CreateResponse() override;

    int districtId = -1;          // never sent: the call has no body
};

class httpRequest_GetDeviceGroupList : public httpRequest {
public:
    httpRequest_GetDeviceGroupList();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string deviceNum;
    std::string deviceName;
    std::string address;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_GetDevUrl : public httpRequest {
public:
    httpRequest_GetDevUrl();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string spare1;
    std::string deviceid;
    int networktype = 0;
    std::string spare2;
    int freetime = 0;
    int rate = 512;
    int spare3 = 1;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_DeviceUpdate : public httpRequest {
public:
    httpRequest_DeviceUpdate();

    std::string account;
    std::string deviceNum;
    std::string deviceName;
    std::string devicePassword;

protected:
    void FillBody(Json::Value& body) override;
};

// Entity: the page (none without "pageInfo"); items: the DeviceInfo records of "listInfo".
class httpResponse_DeviceList : public PagedListResponse<DeviceInfo> {};

// Items: the top-level districts of the tree. A reply without "data" is refused.
class httpResponse_DeviceTreeList : public httpResponse {
public:
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    RecordList<DistrictInfo> districts;
};

// Items: the groups, "$ref" entries resolved.
class httpResponse_DeviceGroupList : public httpResponse {
public:
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    RecordList<GroupInfo> groups;
};

// Text: the stream address of "result"."rtspuri" (empty when the reply has none).
class httpResponse_GetDevUrl : public httpResponse {
public:
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    std::string url;
};

// The play address of a device: mode 0 (queue 0, waiting) or 4 (one-shot thread).
int ApiGetDevUrl(int mode, const std::string& deviceId, int unused1, int unused2, Receiver* receiver,
                 int timeoutSec);
