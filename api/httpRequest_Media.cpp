/*
 * Asks the server about a stream link and for lists of captured pictures, and prepares file
 * downloads without contacting it. For the two server requests, FillBody writes the fields into
 * the body and CreateResponse supplies the object that reads the reply. The download takes another
 * route: ApiDownload fills a request whose DeliverLocal turns it into a DownloadJob for the
 * receiver.
 */
#include "api/httpRequest_Media.h"

#include "api/DownloadJob.h"
#include "api/RequestCatalogue.h"

namespace {

constexpr int kVideoImageListCode = 62;
constexpr int kDownloadCode = 63;

}  // namespace

httpRequest_ValidStreamLink::httpRequest_ValidStreamLink()
    : httpRequest(134, "/device/validStreamLink", BodyKind::JsonEnvelope) {}

void httpRequest_ValidStreamLink::FillBody(Json::Value& body) {
    PutText(body, "phoneId", phoneId);
}

std::unique_ptr<httpResponse> httpRequest_ValidStreamLink::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_ValidStreamLink);
}

httpRequest_DeviceVideoImageList::httpRequest_DeviceVideoImageList()
    : httpRequest(135, "/deviceVideoImage/list", BodyKind::JsonEnvelope) {}

void httpRequest_DeviceVideoImageList::FillBody(Json::Value& body) {
    PutText(body, "fileName", fileName);
    PutText(body, "startTime", startTime);
    PutText(body, "endTime", endTime);
    if (deviceId > 0) body["deviceId"] = deviceId;
    if (districtId > 0) body["districtId"] = districtId;
    body["resultType"] = resultType;
    // Page values go out only for a paged query, but resultType itself is sent whatever its value,
    // unlike in the log query.
    if (resultType == 0) {
        body["numPerPage"] = numPerPage;
        body["pageNum"] = pageNum;
    }
}

std::unique_ptr<httpResponse> httpRequest_DeviceVideoImageList::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_VideoImage);
}

httpRequest_Download::httpRequest_Download() : httpRequest(136, "", BodyKind::None) {}

bool httpRequest_Download::DeliverLocal(Receiver* receiver) {
    // Takes ownership first, so both returns delete the request. It must therefore come from new,
    // and its fields must be read before this function ends.
    std::unique_ptr<httpRequest_Download> self(this);
    if (!receiver) return true;           // nobody to hand the job to
    DownloadJob* job = new DownloadJob;
    job->fileName = fileName;
    job->url = url;
    job->targetPath = targetPath;
    job->deviceNum = spare;
    receiver->SetEntity(job);
    return true;
}

bool httpResponse_ValidStreamLink::ParsePayload(const Json::Value& root) {
    const Json::Value* value = JsonMember(root, "streamLink");
    bool flag = false;
    // A number is taken as it is; a flag is tried only when that fails, true giving 1 and false 0.
    // Without the key the value stays 0.
    if (value && !JsonToInt(*value, streamLink) && JsonToBool(*value, flag)) streamLink = flag ? 1 : 0;
    return true;
}

bool httpResponse_ValidStreamLink::HandOver(Receiver& receiver, httpRequest&) {
    receiver.SetNumber(streamLink);
    return true;
}

int ApiDeviceVideoImageList(const std::string& startTime, const std::string& endTime, Receiver* receiver) {
    auto* request = static_cast<httpRequest_DeviceVideoImageList*>(CreateRequest(kVideoImageListCode));
    if (!request) return -1;
    // -2 fails the above-0 test in FillBody, so neither id is sent; resultType 1 likewise keeps
    // the two page values out.
    request->deviceId = -2;
    request->districtId = -2;
    request->resultType = 1;
    request->numPerPage = 0;
    request->pageNum = 0;
    request->startTime = startTime;
    request->endTime = endTime;
    return SendRequest(0, request, receiver, 1);
}

int ApiDownload(const std::string& fileName, const std::string& url, const std::string&,
                const std::string& targetPath, Receiver* receiver) {
    auto* request = static_cast<httpRequest_Download*>(CreateRequest(kDownloadCode));
    if (!request) return -1;
    request->fileName = fileName;
    request->url = url;
    request->spare.clear();
    request->targetPath = targetPath;
    // The request may already be deleted when this returns, so nothing may use it afterwards.
    return SendRequest(5, request, receiver, 1);
}
