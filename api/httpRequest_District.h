/*
 * Declares the requests that change districts, groups and the devices in them, as simple field
 * holders whose FillBody turns the fields into a JSON body. A caller sets the public fields and
 * then sends the request; the Api functions at the end do both for the district requests. District
 * add and group create supply their own reply object to bring back an id, while the other classes
 * keep the one of the base class.
 */
#pragma once
// District and group changes. Every body sends its texts only when not empty and its ints
// always.
#include <memory>
#include <string>

#include "api/httpRequest.h"
#include "api/httpResponse.h"

class httpRequest_DistrictRename : public httpRequest {
public:
    httpRequest_DistrictRename();

    std::string account;
    // There is no unset state: a forgotten id goes out as 0, like any other value, so it must be
    // filled before sending.
    int id = 0;
    std::string newName;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_DistrictAdd : public httpRequest {
public:
    httpRequest_DistrictAdd();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string account;
    int pid = 0;
    std::string name;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_DistrictRemove : public httpRequest {
public:
    httpRequest_DistrictRemove();

    std::string account;
    int id = 0;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_MoveDistrict : public httpRequest {
public:
    httpRequest_MoveDistrict();

    std::string account;
    int id = 0;
    int newPid = 0;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_MoveDevice : public httpRequest {
public:
    httpRequest_MoveDevice();

    std::string account;
    int id = 0;
    int newId = 0;
    std::string deviceNum;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_RenameDevice : public httpRequest {
public:
    httpRequest_RenameDevice();

    std::string account;
    std::string deviceNum;
    std::string newName;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_GroupCreate : public httpRequest {
public:
    httpRequest_GroupCreate();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string name;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_GroupModify : public httpRequest {
public:
    httpRequest_GroupModify();

    int id = 0;
    std::string newName;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_GroupRemove : public httpRequest {
public:
    httpRequest_GroupRemove();

    int id = 0;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_GroupOrder : public httpRequest {
public:
    httpRequest_GroupOrder();

    int id = 0;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_GroupAddDevice : public httpRequest {
public:
    httpRequest_GroupAddDevice();

    int id = 0;
    std::string deviceNum;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_GroupBatchAddDevice : public httpRequest {
public:
    httpRequest_GroupBatchAddDevice();

    int id = 0;
    // Several devices in one text, sent as a single JSON string; FillBody neither splits nor
    // checks it.
    std::string deviceNums;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_GroupMoveDevice : public httpRequest {
public:
    httpRequest_GroupMoveDevice();

    int id = 0;
    int newId = 0;
    std::string deviceNum;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_GroupDeleteDevice : public httpRequest {
public:
    httpRequest_GroupDeleteDevice();

    int id = 0;
    std::string deviceNum;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_GroupBatchDeleteDevice : public httpRequest {
public:
    httpRequest_GroupBatchDeleteDevice();

    int id = 0;
    // Same form as in the batch add: one text for all devices.
    std::string deviceNums;

protected:
    void FillBody(Json::Value& body) override;
};

// The id a district add or group create returned: the receiver's extra block (none when the
// reply has no integer "id").
class httpResponse_DistrictAdd : public httpResponse {
public:
    // Sets id and hasId and returns true in either case; it must run before HandOver, which reads
    // both.
    bool ParsePayload(const Json::Value& root) override;
    // Ignores the request and returns true whether or not an id was passed on.
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    int id = 0;
    bool hasId = false;
};

// Inherits parsing and delivery unchanged, so a change to the reply handling of district add also
// changes group creation.
class httpResponse_GroupCreate : public httpResponse_DistrictAdd {};

// Mode 2 (synchronous) calls of the district tree pane.
int ApiDistrictRename(int id, const std::string& newName, Receiver* receiver);
// Like its neighbours, returns -1 without sending when no request can be created, otherwise the
// result of SendRequest.
int ApiDistrictAdd(int pid, const std::string& name, Receiver* receiver);
int ApiDistrictRemove(int id, Receiver* receiver);
int ApiMoveDistrict(int id, int newPid, Receiver* receiver);
// id comes before newId; both are ints, so the compiler will not notice a swap.
int ApiMoveDevice(int id, int newId, const std::string& deviceNum, Receiver* receiver);
int ApiRenameDevice(const std::string& deviceNum, const std::string& newName, Receiver* receiver);
