/*
 * Builds and sends the camera control calls: movement, zoom, iris and focus, presets, cruises and
 * the lock. Movement, zoom and focus put their values into a query, while presets, cruises and the
 * lock use a JSON envelope. FillBody decides which fields are sent, and some numbers are left out
 * while negative, so the initial values in the classes matter. The Api functions create a request
 * by catalogue code, set its fields and then call SendRequest, since the body is built from those
 * fields; they return -1 when no request was created.
 */
#include "api/httpRequest_Ptz.h"

#include "api/RequestCatalogue.h"

namespace {

// Keys for CreateRequest, separate from the request ids: movement is code 9 but id 82, zoom is
// code 71 but id 144. Each must match the class its Api function casts to, as the static cast
// checks nothing.
constexpr int kDevicePtzCode = 9;
constexpr int kSetPresetCode = 11;
constexpr int kGetCruiseCode = 14;
constexpr int kStartCruiseCode = 17;
constexpr int kIrisFocusCode = 18;
constexpr int kLockCode = 19;
constexpr int kUnlockCode = 20;
constexpr int kZoomCode = 71;

// Gives text, not a JSON boolean, and treats any value but 0 as set: 2 gives "true".
const char* TrueFalse(unsigned char flag) { return flag ? "true" : "false"; }

}  // namespace

httpRequest_DevicePTZ::httpRequest_DevicePTZ() : httpRequest_DevicePTZ(82, "/api/dict/deviceCtrlPtz") {}

// Shared with zoom, which supplies its own id and path and inherits the fields and FillBody.
httpRequest_DevicePTZ::httpRequest_DevicePTZ(int requestId, const char* path)
    : httpRequest(requestId, path, BodyKind::Query) {}

void httpRequest_DevicePTZ::FillBody(Json::Value& body) {
    PutText(body, "deviceid", deviceid);
    // Sent even when 0, because 0 is the stop command; leaving it out would lose the stop. The
    // flag field is not part of the body.
    body["operator"] = operatorCode;
    body["speed"] = speed;
}

httpRequest_DeviceZoom::httpRequest_DeviceZoom() : httpRequest_DevicePTZ(144, "/api/dict/deviceCtrlZoom") {}

httpRequest_DeviceIrisFocusCtrl::httpRequest_DeviceIrisFocusCtrl()
    : httpRequest(91, "/api/dict/deviceCtrlFocus", BodyKind::Query) {}

void httpRequest_DeviceIrisFocusCtrl::FillBody(Json::Value& body) {
    PutText(body, "deviceid", deviceid);
    body["operator"] = operatorCode;
    // A speed of 0 or less leaves the key out, unlike in the movement body, which always has one.
    if (speed > 0) body["speed"] = speed;
}

httpRequest_DeviceGetPreset::httpRequest_DeviceGetPreset()
    : httpRequest(83, "/device/getPreset", BodyKind::JsonEnvelope) {}

void httpRequest_DeviceGetPreset::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    // This presetId starts at 0, not -2, so an untouched request sends preset 0; a negative number
    // must be set to drop the key.
    if (presetId >= 0) body["presetId"] = presetId;
}

std::unique_ptr<httpResponse> httpRequest_DeviceGetPreset::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_DeviceGetPreset);
}

httpRequest_DeviceSetPreset::httpRequest_DeviceSetPreset()
    : httpRequest(84, "/device/setPreset", BodyKind::JsonEnvelope) {}

void httpRequest_DeviceSetPreset::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    // 0 is a valid number and is sent; the initial -2 drops the key until a caller sets one.
    if (presetId >= 0) body["presetId"] = presetId;
    PutText(body, "presetName", presetName);
}

httpRequest_DeviceDelPreset::httpRequest_DeviceDelPreset() : httpRequest_DeviceDelPreset(85,
                                                         "/device/delPreset") {}

// Shared by delete and use, whose bodies are the same; only id and path tell the two actions
// apart.
httpRequest_DeviceDelPreset::httpRequest_DeviceDelPreset(int requestId, const char* path)
    : httpRequest(requestId, path, BodyKind::JsonEnvelope) {}

void httpRequest_DeviceDelPreset::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    // Not filtered: an untouched request would send -2, so the number has to be set before
    // sending.
    body["presetId"] = presetId;
}

httpRequest_DeviceUsePreset::httpRequest_DeviceUsePreset() : httpRequest_DeviceDelPreset(86,
                                                         "/device/usePreset") {}

httpRequest_DeviceGetCruise::httpRequest_DeviceGetCruise()
    : httpRequest(87, "/device/getCruise", BodyKind::JsonEnvelope) {}

void httpRequest_DeviceGetCruise::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    // Any negative number leaves the key out, so the body then names only the device.
    if (cruiseGr >= 0) body["cruiseGr"] = cruiseGr;
}

std::unique_ptr<httpResponse> httpRequest_DeviceGetCruise::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_DeviceGetCruise);
}

httpRequest_DeviceSetCruise::httpRequest_DeviceSetCruise()
    : httpRequest(88, "/device/setCruise", BodyKind::JsonEnvelope) {}

void httpRequest_DeviceSetCruise::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    PutText(body, "cruiseGrName", cruiseGrName);
    if (cruiseGr >= 0) body["cruiseGr"] = cruiseGr;
    // The presets travel as one text exactly as the caller composed it, and an empty text drops
    // the key.
    PutText(body, "presetIds", presetIds);
    // Speed and time are sent even when they are still 0.
    body["speed"] = speed;
    body["time"] = time;
}

httpRequest_DeviceDelCruise::httpRequest_DeviceDelCruise()
    : httpRequest(89, "/device/delCruise", BodyKind::JsonEnvelope) {}

void httpRequest_DeviceDelCruise::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    // The field starts at 0 and is always sent, so a caller that forgets to set it names cruise 0.
    body["cruiseGr"] = cruiseGr;
}

httpRequest_DeviceStartCruise::httpRequest_DeviceStartCruise()
    : httpRequest(90, "/device/startCruise", BodyKind::JsonEnvelope) {}

void httpRequest_DeviceStartCruise::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    body["cruiseGr"] = cruiseGr;
    // Goes out as a JSON string: a flag of 1 becomes "true" in quotes.
    body["isForceCtrl"] = TrueFalse(isForceCtrl);
}

httpRequest_DeviceLock::httpRequest_DeviceLock() : httpRequest(92, "/device/lock", BodyKind::JsonEnvelope) {}

void httpRequest_DeviceLock::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    body["isForceCtrl"] = TrueFalse(isForceCtrl);
    // Sent as given, 0 included, with no range check here.
    body["lockTime"] = lockTime;
}

httpRequest_DeviceUnlock::httpRequest_DeviceUnlock()
    : httpRequest(93, "/device/unLock", BodyKind::JsonEnvelope) {}

void httpRequest_DeviceUnlock::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
}

// The mode is passed through to SendRequest unchanged. The flag is stored in the request but does
// not reach the body, so changing it has no effect on the call.
int ApiDevicePTZ(int mode, const std::string& deviceId, int operation, int speed, unsigned char flag,
                 Receiver* receiver) {
    auto* request = static_cast<httpRequest_DevicePTZ*>(CreateRequest(kDevicePtzCode));
    if (!request) return -1;
    request->deviceid = deviceId;
    request->operatorCode = operation;
    request->speed = speed;
    request->flag = flag;
    return SendRequest(mode, request, receiver, 1);
}

// Same arguments as movement without the mode, which is fixed at 0.
int ApiDeviceZoom(const std::string& deviceId, int operation, int speed, unsigned char flag,
                  Receiver* receiver) {
    auto* request = static_cast<httpRequest_DeviceZoom*>(CreateRequest(kZoomCode));
    if (!request) return -1;
    request->deviceid = deviceId;
    request->operatorCode = operation;
    request->speed = speed;
    request->flag = flag;
    return SendRequest(0, request, receiver, 1);
}

// The three unnamed numbers are ignored.
int ApiDeviceIrisFocusCtrl(const std::string& deviceId, int operation, int, int, int, Receiver* receiver) {
    auto* request = static_cast<httpRequest_DeviceIrisFocusCtrl*>(CreateRequest(kIrisFocusCode));
    if (!request) return -1;
    request->deviceid = deviceId;
    request->operatorCode = operation;
    // Above 0, so FillBody does send it; the next two fields are set but do not appear in the
    // body.
    request->speed = 3;
    request->spare = 3;
    request->flag = 0;
    return SendRequest(0, request, receiver, 1);
}

// The name argument is unnamed and ignored, so each preset saved through here carries the same
// fixed name. A negative presetId leaves the number out of the body.
int ApiDeviceSetPreset(const std::string& deviceNum, int presetId, const std::string&, Receiver* receiver) {
    auto* request = static_cast<httpRequest_DeviceSetPreset*>(CreateRequest(kSetPresetCode));
    if (!request) return -1;
    request->deviceNum = deviceNum;
    request->presetId = presetId;
    request->presetName = "NAME";
    return SendRequest(2, request, receiver, 1);
}

// A negative cruiseGr asks without a number, as FillBody then drops the key; mode and time limit
// are the caller's.
int ApiDeviceGetCruise(int mode, const std::string& deviceNum, int cruiseGr, Receiver* receiver,
                       int timeoutSec) {
    auto* request = static_cast<httpRequest_DeviceGetCruise*>(CreateRequest(kGetCruiseCode));
    if (!request) return -1;
    request->deviceNum = deviceNum;
    request->cruiseGr = cruiseGr;
    return SendRequest(mode, request, receiver, timeoutSec);
}

int ApiDeviceStartCruise(const std::string& deviceNum, int cruiseGr, unsigned char force,
                         Receiver* receiver) {
    auto* request = static_cast<httpRequest_DeviceStartCruise*>(CreateRequest(kStartCruiseCode));
    if (!request) return -1;
    request->deviceNum = deviceNum;
    request->cruiseGr = cruiseGr;
    // Any value but 0 forces: FillBody turns it into the text "true".
    request->isForceCtrl = force;
    return SendRequest(2, request, receiver, 1);
}

// force comes before lockTime, and both convert silently from int, so swapped arguments would
// still compile.
int ApiDeviceLock(const std::string& deviceNum, unsigned char force, int lockTime, Receiver* receiver) {
    auto* request = static_cast<httpRequest_DeviceLock*>(CreateRequest(kLockCode));
    if (!request) return -1;
    request->deviceNum = deviceNum;
    request->isForceCtrl = force;
    request->lockTime = lockTime;
    return SendRequest(0, request, receiver, 1);
}

int ApiDeviceUnlock(const std::string& deviceNum, Receiver* receiver) {
    auto* request = static_cast<httpRequest_DeviceUnlock*>(CreateRequest(kUnlockCode));
    if (!request) return -1;
    request->deviceNum = deviceNum;
    return SendRequest(0, request, receiver, 1);
}
