#pragma once
// The platform calls of the TV wall, made synchronously on the TV wall's worker (never on the UI
// thread): the user's decoders, a decoder's channels, a camera onto a channel, a play address.
#include <string>
#include <vector>

#include "api/Records_Device.h"
#include "api/Records_Ptz.h"
#include "modules/management/TVWallPolling.h"

constexpr int kDecoderDeviceType = 114;

struct DecoderListResult {
    bool ok = false;
    std::string error;                      // the server's words (ANSI) when not ok
    std::vector<DeviceInfo> decoders;
};
struct ChannelListResult {
    bool ok = false;
    std::string error;
    std::vector<DecoderChannelInfo> channels;
};

// The decoders come from the device list call filtered by the decoder type, each number once.
DecoderListResult FetchDecoders();
// Each channel carries its decoder's number in extraText and an id made of its running index
// (from 1) in the high 32 bits and the decoder's id in the low ones.
ChannelListResult FetchChannels(const DeviceInfo& decoder);
// One polling call: the add-device call in wall mode, the play address in big-screen mode.
PollCallResult MakePollCall(bool decoderMode, const PollCall& call);
// Online decoders first, all decoders second: "用户设备(%d/%d)".
int CountOnline(const std::vector<DeviceInfo>& decoders);
