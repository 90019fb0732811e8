/*
 * Turns the TV wall's platform calls into plain result structs: build a request, send it with the
 * shared time limit, copy what the receiver holds, then release the receiver. The calls feed one
 * another: a decoder from FetchDecoders goes into FetchChannels, and the decoder number stamped on
 * those channels lets MakePollCall address the decoder later. No state is kept between calls.
 */
#include "modules/management/TVWallCalls.h"

#include <algorithm>
#include <set>

#include "api/Receiver.h"
#include "api/httpRequest_Decoder.h"
#include "api/httpRequest_Device.h"

namespace {

constexpr int kCallTimeoutSec = 20;

// The sub-message wins and the main message stands in when it is empty. Returned by value, so the
// text outlives ReleaseAll.
std::string Failure(const Receiver& receiver) {
    const std::string& sub = receiver.Result().subMsg;
    return sub.empty() ? receiver.Result().msg : sub;
}

}  // namespace

DecoderListResult FetchDecoders() {
    DecoderListResult out;
    auto* request = new httpRequest_GetDeviceList;
    request->deviceTypes = std::to_string(kDecoderDeviceType);
    request->resultType = 1;
    Receiver receiver;
    SendRequest(2, request, &receiver, kCallTimeoutSec);
    out.ok = receiver.IsSuccess();
    if (out.ok) {
        // A decoder the platform lists twice is one decoder: its first entry stands.
        std::set<std::string> seen;
        // The type is tested again although the request already filters by it. Records are copied
        // here because ReleaseAll follows.
        for (DeviceInfo* d : receiver.ItemsOf<DeviceInfo>())
            if (d->deviceType == kDecoderDeviceType && seen.insert(d->value).second) out.decoders.push_back(*d);
    } else {
        out.error = Failure(receiver);
    }
    receiver.ReleaseAll();
    return out;
}

ChannelListResult FetchChannels(const DeviceInfo& decoder) {
    ChannelListResult out;
    auto* request = new httpRequest_GetChannel;
    request->decoderNum = decoder.value;
    request->resultType = 1;
    Receiver receiver;
    SendRequest(2, request, &receiver, kCallTimeoutSec);
    out.ok = receiver.IsSuccess();
    if (out.ok) {
        long long index = 0;
        for (DecoderChannelInfo* c : receiver.ItemsOf<DecoderChannelInfo>()) {
            DecoderChannelInfo channel = *c;
            channel.extraText = decoder.value;
            // The cast keeps a negative id from spreading its sign into the index half. Example:
            // the second channel of decoder 7 gets (2 << 32) | 7 = 8589934599.
            channel.extraId = (++index << 32) | static_cast<uint32_t>(decoder.deviceId);
            out.channels.push_back(channel);
        }
    } else {
        out.error = Failure(receiver);
    }
    receiver.ReleaseAll();
    return out;
}

PollCallResult MakePollCall(bool decoderMode, const PollCall& call) {
    PollCallResult out;
    Receiver receiver;
    if (decoderMode) {
        auto* request = new httpRequest_DecoderAddDevice;
        request->decoderNum = call.channel.extraText;
        request->channelNum = call.channel.channelNum;
        request->deviceNum = call.device.value;
        request->definition = call.window;   // the request sends it from window 2 on
        SendRequest(2, request, &receiver, kCallTimeoutSec);
        out.ok = receiver.IsSuccess();
    } else {
        auto* request = new httpRequest_GetDevUrl;
        request->deviceid = call.device.value;
        request->spare2 = "1";
        SendRequest(2, request, &receiver, kCallTimeoutSec);
        out.playUrl = receiver.GetText();
        // A successful reply without an address still counts as failed, since there is nothing to
        // play.
        out.ok = receiver.IsSuccess() && !out.playUrl.empty();
    }
    receiver.ReleaseAll();
    return out;
}

int CountOnline(const std::vector<DeviceInfo>& decoders) {
    return static_cast<int>(
        std::count_if(decoders.begin(), decoders.end(), [](const DeviceInfo& d) { return d.online == 1; }));
}
