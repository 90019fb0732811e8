#pragma once
// TV-wall decoder calls: channels of a decoder, a camera on a channel, off again, and the
// tear-down of a stream.
#include <memory>
#include <string>

#include "api/Records_Ptz.h"
#include "api/ReplyLists.h"
#include "api/httpRequest.h"

class httpRequest_GetChannel : public httpRequest {
public:
    httpRequest_GetChannel();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string decoderNum;
    std::string channelNum;
    int resultType = 1;
    int numPerPage = 0;
    int pageNum = 0;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_DecoderAddDevice : public httpRequest {
public:
    httpRequest_DecoderAddDevice();

    std::string decoderNum;
    std::string channelNum;
    std::string deviceNum;
    int definition = 0;           // sent only when above 1

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_DecoderStopDevice : public httpRequest {
public:
    httpRequest_DecoderStopDevice();

    std::string decoderNum;
    std::string channelNum;

protected:
    void FillBody(Json::Value& body) override;
    // The platform takes the add call's method name for the stop as well.
    const char* MethodName() const override { return "device/decoder/addDevice"; }
};

class httpRequest_DecoderTearDown : public httpRequest {
public:
    httpRequest_DecoderTearDown();

    std::string deviceid;
    std::string streamtype;
    int spare = 0;                // neither spare is sent
    std::string spareText;

protected:
    void FillBody(Json::Value& body) override;
};

// Entity: the page (none without "pageInfo"); items: the channels of "listInfo", where a
// channel without its own "deviceNum" gets the decoder's number. A reply that is not JSON is
// refused ("-1"), like every other reply.
class httpResponse_GetChannel : public PagedListResponse<DecoderChannelInfo> {
public:
    explicit httpResponse_GetChannel(const std::string& decoderNum) : m_decoderNum(decoderNum) {}
    bool HandOver(Receiver& receiver, httpRequest& request) override;

private:
    std::string m_decoderNum;
};

// Channels of a decoder, synchronously (the whole list).
int ApiGetChannel(const std::string& decoderNum, int unused1, int unused2, int unused3, int unused4,
                  Receiver* receiver);
int ApiDecoderAddDevice(const std::string& decoderNum, const std::string& channelNum,
                        const std::string& deviceNum,
                        int definition, Receiver* receiver);
// Mode 0 or 1, or 4 without a receiver (nobody reads the answer).
int ApiDecoderTearDown(int mode, const std::string& deviceId, const std::string& streamType,
                       const std::string& playUrl, Receiver* receiver);
