#pragma once
// Camera control and TV-wall records: presets, cruise strategies and decoder channels.
// Texts are in the ANSI code page.
#include <cstdint>
#include <string>

namespace Json { class Value; }

// One preset position of a PTZ camera.
struct PresetInfo {
    int presetId = 0;
    std::string presetName;

    void Parse(const Json::Value& object);
};

// One cruise strategy: a tour over presets.
struct CruiseInfo {
    int cruiseGr = 0;
    std::string cruiseName;
    std::string presetIds;        // the presets of the tour, as the server writes them
    int speed = 0;
    int time = 0;                 // dwell time

    void Parse(const Json::Value& object);
};

// One output channel of a decoder.
struct DecoderChannelInfo {
    int64_t extraId = 0;          // the TV wall's own; no parser fills it
    std::string extraText;        // the TV wall's own; no parser fills it
    std::string channelNum;
    int isUse = 0;                // non-zero when the channel shows something
    std::string deviceNum;        // the device on the channel
    std::string deviceName;
    int windowIndex = 0;          // the TV-wall pane that shows the channel

    // Empties the channel; extraText stays.
    void Clear();
    // defaultDeviceNum (may be null) stands in for a "deviceNum" the reply does not give.
    void Parse(const char* defaultDeviceNum, const Json::Value& object);
};

// Channels of a page are read without a default device number.
void ParsePageRecord(DecoderChannelInfo& record, const Json::Value& element);
