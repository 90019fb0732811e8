/*
 * Builds the JSON bodies for changes to districts, groups and the devices in them, and offers
 * one-call functions for the six district requests. Each of these functions asks CreateRequest for
 * the object that belongs to a code, fills its fields and passes it with the receiver to
 * SendRequest. The constructors fix the number, path and body kind, while FillBody copies the
 * fields into the body, so the fields must be set before sending. Only district add and group
 * create read something back: their reply object parses "id" first and then hands it to the
 * receiver.
 */
#include "api/httpRequest_District.h"

#include "api/JsonRead.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"

namespace {

// These codes pick a request in CreateRequest and are not the numbers given to the constructors:
// 34 stands for the rename request, whose constructor passes 107. Each code must stay paired with
// the class its Api function casts to.
constexpr int kDistrictRenameCode = 34;
constexpr int kDistrictAddCode = 35;
constexpr int kDistrictRemoveCode = 36;
constexpr int kMoveDistrictCode = 37;
constexpr int kMoveDeviceCode = 38;
constexpr int kRenameDeviceCode = 39;

}  // namespace

httpRequest_DistrictRename::httpRequest_DistrictRename()
    : httpRequest(107, "/district/rename", BodyKind::JsonEnvelope) {}

// ApiDistrictRename does not set account, so that key appears only if something else filled the
// field before the body is built.
void httpRequest_DistrictRename::FillBody(Json::Value& body) {
    PutText(body, "account", account);
    body["id"] = id;
    PutText(body, "newName", newName);
}

httpRequest_DistrictAdd::httpRequest_DistrictAdd()
    : httpRequest(108, "/district/add", BodyKind::JsonEnvelope) {}

void httpRequest_DistrictAdd::FillBody(Json::Value& body) {
    PutText(body, "account", account);
    body["pid"] = pid;
    PutText(body, "name", name);
}

// Replaces the base's reply object so that the new id can be read from the reply; the returned
// pointer owns it.
std::unique_ptr<httpResponse> httpRequest_DistrictAdd::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_DistrictAdd);
}

httpRequest_DistrictRemove::httpRequest_DistrictRemove()
    : httpRequest(109, "/district/remove", BodyKind::JsonEnvelope) {}

void httpRequest_DistrictRemove::FillBody(Json::Value& body) {
    PutText(body, "account", account);
    body["id"] = id;
}

httpRequest_MoveDistrict::httpRequest_MoveDistrict()
    : httpRequest(110, "/district/moveDistrict", BodyKind::JsonEnvelope) {}

// With account empty, id 12 and newPid 3, the body filled here holds just {"id":12,"newPid":3}.
void httpRequest_MoveDistrict::FillBody(Json::Value& body) {
    PutText(body, "account", account);
    body["id"] = id;
    body["newPid"] = newPid;
}

httpRequest_MoveDevice::httpRequest_MoveDevice()
    : httpRequest(111, "/district/moveDevice", BodyKind::JsonEnvelope) {}

void httpRequest_MoveDevice::FillBody(Json::Value& body) {
    PutText(body, "account", account);
    body["id"] = id;
    body["newId"] = newId;
    PutText(body, "deviceNum", deviceNum);
}

httpRequest_RenameDevice::httpRequest_RenameDevice()
    : httpRequest(112, "/district/renameDevice", BodyKind::JsonEnvelope) {}

void httpRequest_RenameDevice::FillBody(Json::Value& body) {
    PutText(body, "account", account);
    PutText(body, "deviceNum", deviceNum);
    PutText(body, "newName", newName);
}

httpRequest_GroupCreate::httpRequest_GroupCreate()
    : httpRequest(113, "/group/create", BodyKind::JsonEnvelope) {}

void httpRequest_GroupCreate::FillBody(Json::Value& body) {
    PutText(body, "name", name);
}

// A reply type of its own, though it parses and delivers exactly as the district add does.
std::unique_ptr<httpResponse> httpRequest_GroupCreate::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_GroupCreate);
}

httpRequest_GroupModify::httpRequest_GroupModify()
    : httpRequest(114, "/group/modify", BodyKind::JsonEnvelope) {}

void httpRequest_GroupModify::FillBody(Json::Value& body) {
    body["id"] = id;
    PutText(body, "newName", newName);
}

httpRequest_GroupRemove::httpRequest_GroupRemove()
    : httpRequest(115, "/group/remove", BodyKind::JsonEnvelope) {}

void httpRequest_GroupRemove::FillBody(Json::Value& body) {
    body["id"] = id;
}

httpRequest_GroupOrder::httpRequest_GroupOrder() : httpRequest(116, "/group/order", BodyKind::JsonEnvelope) {}

// Only the id travels; no position or neighbour is part of this body.
void httpRequest_GroupOrder::FillBody(Json::Value& body) {
    body["id"] = id;
}

httpRequest_GroupAddDevice::httpRequest_GroupAddDevice()
    : httpRequest(117, "/group/addDevice", BodyKind::JsonEnvelope) {}

void httpRequest_GroupAddDevice::FillBody(Json::Value& body) {
    body["id"] = id;
    PutText(body, "deviceNum", deviceNum);
}

httpRequest_GroupBatchAddDevice::httpRequest_GroupBatchAddDevice()
    : httpRequest(118, "/group/batchAddDevice", BodyKind::JsonEnvelope) {}

void httpRequest_GroupBatchAddDevice::FillBody(Json::Value& body) {
    body["id"] = id;
    // Written as one JSON string, not an array, so whoever fills the field has to join several
    // entries beforehand.
    PutText(body, "deviceNums", deviceNums);
}

httpRequest_GroupMoveDevice::httpRequest_GroupMoveDevice()
    : httpRequest(119, "/group/moveDevice", BodyKind::JsonEnvelope) {}

void httpRequest_GroupMoveDevice::FillBody(Json::Value& body) {
    body["id"] = id;
    body["newId"] = newId;
    PutText(body, "deviceNum", deviceNum);
}

httpRequest_GroupDeleteDevice::httpRequest_GroupDeleteDevice()
    : httpRequest(120, "/group/delDevice", BodyKind::JsonEnvelope) {}

void httpRequest_GroupDeleteDevice::FillBody(Json::Value& body) {
    body["id"] = id;
    PutText(body, "deviceNum", deviceNum);
}

httpRequest_GroupBatchDeleteDevice::httpRequest_GroupBatchDeleteDevice()
    : httpRequest(121, "/group/batchDelDevice", BodyKind::JsonEnvelope) {}

void httpRequest_GroupBatchDeleteDevice::FillBody(Json::Value& body) {
    body["id"] = id;
    PutText(body, "deviceNums", deviceNums);
}

// Returns true even without an id, so a reply lacking it still counts as parsed; hasId keeps that
// case apart from a real id of 0.
bool httpResponse_DistrictAdd::ParsePayload(const Json::Value& root) {
    hasId = ReadInt(root, "id", id);
    return true;
}

bool httpResponse_DistrictAdd::HandOver(Receiver& receiver, httpRequest&) {
    // The guard keeps an id the server never returned from being delivered. It relies on
    // ParsePayload having run first.
    if (hasId) receiver.SetExtra(id);
    return true;
}

int ApiDistrictRename(int id, const std::string& newName, Receiver* receiver) {
    // The cast is not checked at run time: code 34 must yield exactly this class, or the writes
    // below would hit an object of another type. A null result stays null through the cast and is
    // caught by the next test.
    auto* request = static_cast<httpRequest_DistrictRename*>(CreateRequest(kDistrictRenameCode));
    if (!request) return -1;
    request->id = id;
    request->newName = newName;
    // Nothing uses the request after this call, and that must stay so: a request can delete itself
    // during delivery, as the download request does.
    return SendRequest(2, request, receiver, 1);
}

int ApiDistrictAdd(int pid, const std::string& name, Receiver* receiver) {
    auto* request = static_cast<httpRequest_DistrictAdd*>(CreateRequest(kDistrictAddCode));
    if (!request) return -1;
    request->pid = pid;
    request->name = name;
    // The return value is SendRequest's result and not the new id, which arrives through the
    // receiver.
    return SendRequest(2, request, receiver, 1);
}

int ApiDistrictRemove(int id, Receiver* receiver) {
    auto* request = static_cast<httpRequest_DistrictRemove*>(CreateRequest(kDistrictRemoveCode));
    if (!request) return -1;
    request->id = id;
    return SendRequest(2, request, receiver, 1);
}

int ApiMoveDistrict(int id, int newPid, Receiver* receiver) {
    auto* request = static_cast<httpRequest_MoveDistrict*>(CreateRequest(kMoveDistrictCode));
    if (!request) return -1;
    request->id = id;
    request->newPid = newPid;
    return SendRequest(2, request, receiver, 1);
}

int ApiMoveDevice(int id, int newId, const std::string& deviceNum, Receiver* receiver) {
    auto* request = static_cast<httpRequest_MoveDevice*>(CreateRequest(kMoveDeviceCode));
    if (!request) return -1;
    request->id = id;
    request->newId = newId;
    request->deviceNum = deviceNum;
    return SendRequest(2, request, receiver, 1);
}

// The body identifies the device by deviceNum alone; unlike the device move, no id is sent.
int ApiRenameDevice(const std::string& deviceNum, const std::string& newName, Receiver* receiver) {
    auto* request = static_cast<httpRequest_RenameDevice*>(CreateRequest(kRenameDeviceCode));
    if (!request) return -1;
    request->deviceNum = deviceNum;
    request->newName = newName;
    return SendRequest(2, request, receiver, 1);
}
