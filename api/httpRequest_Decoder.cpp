/*
 * Builds the decoder requests, with envelope bodies for the channel calls and query text for the
 * stream tear-down, and sends three of them from Api functions. The channel query hands its
 * decoder number to the response it creates, and the response uses that number to complete the
 * channels before they go to the receiver.
 */
#include "api/httpRequest_Decoder.h"

#include "api/RequestCatalogue.h"

namespace {

// Codes for CreateRequest; each must match the class its result is cast to.
constexpr int kGetChannelCode = 29;
constexpr int kDecoderAddDeviceCode = 30;
constexpr int kDecoderTearDownCode = 32;

}  // namespace

httpRequest_GetChannel::httpRequest_GetChannel()
    : httpRequest(102, "/device/decoder/getChannel", BodyKind::JsonEnvelope) {}

void httpRequest_GetChannel::FillBody(Json::Value& body) {
    PutText(body, "decoderNum", decoderNum);
    PutText(body, "channelNum", channelNum);
    // A negative resultType is left out, 0 is sent together with the page fields, and 1, as
    // ApiGetChannel sets it, is sent without them.
    if (resultType >= 0) body["resultType"] = resultType;
    if (resultType == 0) {
        body["numPerPage"] = numPerPage;
        body["pageNum"] = pageNum;
    }
}

std::unique_ptr<httpResponse> httpRequest_GetChannel::CreateResponse() {
    // The response stores its own copy of the number, so it does not depend on the request staying
    // alive.
    return std::unique_ptr<httpResponse>(new httpResponse_GetChannel(decoderNum));
}

httpRequest_DecoderAddDevice::httpRequest_DecoderAddDevice()
    : httpRequest(103, "/device/decoder/addDevice", BodyKind::JsonEnvelope) {}

void httpRequest_DecoderAddDevice::FillBody(Json::Value& body) {
    PutText(body, "decoderNum", decoderNum);
    PutText(body, "channelNum", channelNum);
    PutText(body, "deviceNum", deviceNum);
    // 0 and 1 leave the key out; 2 is the lowest value sent.
    if (definition > 1) body["definition"] = definition;
}

httpRequest_DecoderStopDevice::httpRequest_DecoderStopDevice()
    : httpRequest(104, "/device/decoder/stopDevice", BodyKind::JsonEnvelope) {}

void httpRequest_DecoderStopDevice::FillBody(Json::Value& body) {
    PutText(body, "decoderNum", decoderNum);
    PutText(body, "channelNum", channelNum);
}

httpRequest_DecoderTearDown::httpRequest_DecoderTearDown()
    : httpRequest(105, "/api/dict/mediaTeardown", BodyKind::Query) {}

void httpRequest_DecoderTearDown::FillBody(Json::Value& body) {
    PutText(body, "deviceid", deviceid);
    PutText(body, "streamtype", streamtype);
    // Sent with every tear-down. Query members go out in name order, so deviceid "12" and
    // streamtype "0" give "deviceid=12&isforce=1&streamtype=0&".
    body["isforce"] = 1;
}

bool httpResponse_GetChannel::HandOver(Receiver& receiver, httpRequest& request) {
    // Has to come before the base HandOver, which passes the records on; a number the channel
    // already has is kept.
    for (auto& channel : records)
        if (channel->deviceNum.empty()) channel->deviceNum = m_decoderNum;
    return PagedListResponse<DecoderChannelInfo>::HandOver(receiver, request);
}

// The four unnamed ints are ignored. Mode 2 falls to SendRequest's default branch, the synchronous
// send.
int ApiGetChannel(const std::string& decoderNum, int, int, int, int, Receiver* receiver) {
    auto* request = static_cast<httpRequest_GetChannel*>(CreateRequest(kGetChannelCode));
    if (!request) return -1;
    request->decoderNum = decoderNum;
    request->resultType = 1;
    request->numPerPage = 0;
    request->pageNum = 0;
    return SendRequest(2, request, receiver, 1);
}

int ApiDecoderAddDevice(const std::string& decoderNum, const std::string& channelNum,
                        const std::string& deviceNum,
                        int definition, Receiver* receiver) {
    auto* request = static_cast<httpRequest_DecoderAddDevice*>(CreateRequest(kDecoderAddDeviceCode));
    if (!request) return -1;
    request->decoderNum = decoderNum;
    request->channelNum = channelNum;
    request->deviceNum = deviceNum;
    request->definition = definition;
    return SendRequest(0, request, receiver, 1);
}

int ApiDecoderTearDown(int mode, const std::string& deviceId, const std::string& streamType,
                       const std::string& playUrl, Receiver* receiver) {
    auto* request = static_cast<httpRequest_DecoderTearDown*>(CreateRequest(kDecoderTearDownCode));
    if (!request) return -1;
    request->deviceid = deviceId;
    request->streamtype = streamType;
    request->spareText = playUrl;
    return SendRequest(mode, request, receiver, 1);
}
