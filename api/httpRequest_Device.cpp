/*
 * Builds the device requests (list, camera tree, group list, play address and update) and reads
 * the replies of the tree, the groups and the address. A request's fields reach the body through
 * FillBody, and CreateResponse supplies the matching reply class. For these three, ParsePayload
 * first collects the records or the address in the response object, and HandOver then passes them
 * to the receiver.
 */
#include "api/httpRequest_Device.h"

#include "api/RequestCatalogue.h"

namespace {

constexpr int kGetDevUrlCode = 7;

}  // namespace

httpRequest_GetDeviceList::httpRequest_GetDeviceList()
    : httpRequest(77, "/device/list", BodyKind::JsonEnvelope) {}

void httpRequest_GetDeviceList::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    PutText(body, "deviceName", deviceName);
    PutText(body, "address", address);
    PutText(body, "deviceTypes", deviceTypes);
    // A negative resultType is left out. Only 0 brings the page size and number along, so any
    // other value asks without paging.
    if (resultType >= 0) body["resultType"] = resultType;
    if (resultType == 0) {
        body["numPerPage"] = numPerPage;
        body["pageNum"] = pageNum;
    }
}

std::unique_ptr<httpResponse> httpRequest_GetDeviceList::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_DeviceList);
}

// With BodyKind::None, BuildBody writes an empty text and returns before FillBody, so a FillBody
// added to this class would have no effect.
httpRequest_GetDeviceTreeList::httpRequest_GetDeviceTreeList()
    : httpRequest(78, "/api/mobrix/cameraTree", BodyKind::None) {}

std::unique_ptr<httpResponse> httpRequest_GetDeviceTreeList::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_DeviceTreeList);
}

httpRequest_GetDeviceGroupList::httpRequest_GetDeviceGroupList()
    : httpRequest(79, "/device/groupList", BodyKind::JsonEnvelope) {}

void httpRequest_GetDeviceGroupList::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    PutText(body, "deviceName", deviceName);
    PutText(body, "address", address);
}

std::unique_ptr<httpResponse> httpRequest_GetDeviceGroupList::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_DeviceGroupList);
}

httpRequest_GetDevUrl::httpRequest_GetDevUrl() : httpRequest(80, "/api/dict/mediaPlay", BodyKind::Query) {}

void httpRequest_GetDevUrl::FillBody(Json::Value& body) {
    PutText(body, "deviceid", deviceid);
    body["networktype"] = networktype;
    // Fixed at 0 for every request, unlike the neighbouring values, which come from fields.
    body["resolution"] = 0;
    body["rate"] = rate;
    body["freetime"] = freetime;
}

std::unique_ptr<httpResponse> httpRequest_GetDevUrl::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_GetDevUrl);
}

httpRequest_DeviceUpdate::httpRequest_DeviceUpdate()
    : httpRequest(81, "/device/update", BodyKind::JsonEnvelope) {}

void httpRequest_DeviceUpdate::FillBody(Json::Value& body) {
    PutText(body, "account", account);
    PutText(body, "deviceNum", deviceNum);
    PutText(body, "deviceName", deviceName);
    PutText(body, "devicePassword", devicePassword);
}

bool httpResponse_DeviceTreeList::ParsePayload(const Json::Value& root) {
    // The online count stands beside "data", not inside it, so it is read first and copied into
    // every district. It stays 0 when ReadInt stores nothing.
    int onlineNum = 0;
    ReadInt(root, "onlineNum", onlineNum);
    const Json::Value* data = JsonMember(root, "data");
    // A reply without "data" is refused, whereas the group list below accepts a reply without its
    // array.
    if (!data) return false;
    auto add = [&](const Json::Value& object) {
        std::unique_ptr<DistrictInfo> district(new DistrictInfo);
        district->treeOnlineNum = onlineNum;
        district->Reload(object);
        districts.push_back(std::move(district));
    };
    // A "data" that is not an array is taken as one district; in an array, each object becomes a
    // district and other elements are skipped.
    if (!data->isArray()) {
        add(*data);
        return true;
    }
    for (const Json::Value& element : *data)
        if (element.isObject()) add(element);
    return true;
}

bool httpResponse_DeviceTreeList::HandOver(Receiver& receiver, httpRequest&) {
    HandItems(receiver, districts);
    return true;
}

bool httpResponse_DeviceGroupList::ParsePayload(const Json::Value& root) {
    const Json::Value* list = JsonArray(root, "groupList");
    if (!list) return true;
    // Gives each group's Parse access to the groups before it in the reply. A group is added only
    // after its own Parse, so it finds neither itself nor later ones, and the order of the reply
    // matters. The raw pointers stay valid because moving the unique_ptr into groups leaves the
    // object where it is.
    std::vector<GroupInfo*> previous;
    for (const Json::Value& element : *list) {
        if (!element.isObject()) continue;
        std::unique_ptr<GroupInfo> group(new GroupInfo);
        group->Parse(&previous, element);
        previous.push_back(group.get());
        groups.push_back(std::move(group));
    }
    return true;
}

bool httpResponse_DeviceGroupList::HandOver(Receiver& receiver, httpRequest&) {
    HandItems(receiver, groups);
    return true;
}

bool httpResponse_GetDevUrl::ParsePayload(const Json::Value& root) {
    // Without a "result" object the url is left unchanged and parsing still succeeds, so HandOver
    // may pass on an empty text.
    if (const Json::Value* result = JsonObject(root, "result")) ReadText(*result, "rtspuri", url);
    return true;
}

bool httpResponse_GetDevUrl::HandOver(Receiver& receiver, httpRequest&) {
    return receiver.SetText(url.c_str());
}

// The two unnamed ints are ignored: networktype is set to 0 below, while rate and freetime keep
// the values the request was created with.
int ApiGetDevUrl(int mode, const std::string& deviceId, int, int, Receiver* receiver, int timeoutSec) {
    auto* request = static_cast<httpRequest_GetDevUrl*>(CreateRequest(kGetDevUrlCode));
    if (!request) return -1;
    request->deviceid = deviceId;
    request->networktype = 0;
    request->spare2 = "1";
    return SendRequest(mode, request, receiver, timeoutSec);
}
