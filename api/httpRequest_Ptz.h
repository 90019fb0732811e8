#pragma once
// Camera control: movement (query texts in the address, sent as GET), presets, cruise
// strategies and the PTZ lock.
#include <memory>
#include <string>

#include "api/Records_Ptz.h"
#include "api/ReplyLists.h"
#include "api/httpRequest.h"

// Movement and zoom share one layout: "deviceid" (when set), "operator", "speed".
class httpRequest_DevicePTZ : public httpRequest {
public:
    httpRequest_DevicePTZ();

    std::string deviceid;
    int operatorCode = 0;         // 1-10 move, 0 stops (the call's "operator")
    int speed = 0;
    unsigned char flag = 0;       // kept, not sent
    std::string spare;

protected:
    httpRequest_DevicePTZ(int requestId, const char* path);
    void FillBody(Json::Value& body) override;
};

class httpRequest_DeviceZoom : public httpRequest_DevicePTZ {
public:
    httpRequest_DeviceZoom();
};

class httpRequest_DeviceIrisFocusCtrl : public httpRequest {
public:
    httpRequest_DeviceIrisFocusCtrl();

    std::string deviceid;
    int operatorCode = 0;
    int spare = 0;
    int speed = 0;                // sent only when above 0
    unsigned char flag = 0;

protected:
    void FillBody(Json::Value& body) override;
};

// Preset and cruise calls; an initial -2 keeps a number out of the bodies that send it only
// when it is 0 or more.
class httpRequest_DeviceGetPreset : public httpRequest {
public:
    httpRequest_DeviceGetPreset();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string deviceNum;
    int presetId = 0;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_DeviceSetPreset : public httpRequest {
public:
    httpRequest_DeviceSetPreset();

    std::string deviceNum;
    int presetId = -2;
    std::string presetName;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_DeviceDelPreset : public httpRequest {
public:
    httpRequest_DeviceDelPreset();

    std::string deviceNum;
    int presetId = -2;            // always sent

protected:
    httpRequest_DeviceDelPreset(int requestId, const char* path);
    void FillBody(Json::Value& body) override;
};

class httpRequest_DeviceUsePreset : public httpRequest_DeviceDelPreset {
public:
    httpRequest_DeviceUsePreset();
};

class httpRequest_DeviceGetCruise : public httpRequest {
public:
    httpRequest_DeviceGetCruise();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string deviceNum;
    int cruiseGr = -2;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_DeviceSetCruise : public httpRequest {
public:
    httpRequest_DeviceSetCruise();

    std::string deviceNum;
    std::string cruiseGrName;
    int cruiseGr = -2;
    std::string presetIds;
    int speed = 0;
    int time = 0;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_DeviceDelCruise : public httpRequest {
public:
    httpRequest_DeviceDelCruise();

    std::string deviceNum;
    int cruiseGr = 0;             // always sent

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_DeviceStartCruise : public httpRequest {
public:
    httpRequest_DeviceStartCruise();

    std::string deviceNum;
    int cruiseGr = 0;
    unsigned char isForceCtrl = 0;    // sent as the text "true" or "false"

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_DeviceLock : public httpRequest {
public:
    httpRequest_DeviceLock();

    std::string deviceNum;
    unsigned char isForceCtrl = 0;    // sent as the text "true" or "false"
    int lockTime = 0;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_DeviceUnlock : public httpRequest {
public:
    httpRequest_DeviceUnlock();

    std::string deviceNum;

protected:
    void FillBody(Json::Value& body) override;
};

// Entity: the record of "result" (none without it); items: the records of "listInfo".
template <typename T>
class RecordAndListResponse : public httpResponse {
public:
    RecordAndListResponse() : record(new T) {}
    bool ParsePayload(const Json::Value& root) override {
        if (const Json::Value* result = JsonMember(root, "result")) ParsePageRecord(*record, *result);
        else record.reset();
        ParseRecords(root, "listInfo", records);
        return true;
    }
    bool HandOver(Receiver& receiver, httpRequest&) override {
        receiver.SetEntity(record.release());
        HandItems(receiver, records);
        return true;
    }

    std::unique_ptr<T> record;
    RecordList<T> records;
};

class httpResponse_DeviceGetPreset : public RecordAndListResponse<PresetInfo> {};
class httpResponse_DeviceGetCruise : public RecordAndListResponse<CruiseInfo> {};

// Movement: mode 0 or 1. Zoom and iris/focus: mode 0 (iris/focus always at speed 3).
int ApiDevicePTZ(int mode, const std::string& deviceId, int operation, int speed, unsigned char flag,
                 Receiver* receiver);
int ApiDeviceZoom(const std::string& deviceId, int operation, int speed, unsigned char flag,
                  Receiver* receiver);
int ApiDeviceIrisFocusCtrl(const std::string& deviceId, int operation, int unused1, int unused2, int unused3,
                           Receiver* receiver);
// Saves the current position as a preset (named "NAME"); synchronous.
int ApiDeviceSetPreset(const std::string& deviceNum, int presetId, const std::string& unused,
                       Receiver* receiver);
int ApiDeviceGetCruise(int mode, const std::string& deviceNum, int cruiseGr, Receiver* receiver,
                       int timeoutSec);
// Starts a cruise strategy; synchronous.
int ApiDeviceStartCruise(const std::string& deviceNum, int cruiseGr, unsigned char force, Receiver* receiver);
int ApiDeviceLock(const std::string& deviceNum, unsigned char force, int lockTime, Receiver* receiver);
int ApiDeviceUnlock(const std::string& deviceNum, Receiver* receiver);
