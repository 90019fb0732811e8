/*
 * Reads presets, cruise strategies and decoder channels from JSON objects, one key per field.
 * ParsePageRecord is the call ParseRecords makes for each list element, here passing no default
 * device number.
 */
#include "api/Records_Ptz.h"

#include "api/JsonRead.h"

void PresetInfo::Parse(const Json::Value& o) {
    ReadInt(o, "presetId", presetId);
    ReadText(o, "presetName", presetName);
}

void CruiseInfo::Parse(const Json::Value& o) {
    ReadInt(o, "cruiseGr", cruiseGr);
    ReadText(o, "cruiseName", cruiseName);
    ReadText(o, "presetIds", presetIds);
    ReadInt(o, "speed", speed);
    ReadInt(o, "time", time);
}

void DecoderChannelInfo::Clear() {
    isUse = 0;
    extraId = 0;
    windowIndex = 0;
    channelNum.clear();
    deviceNum.clear();
    deviceName.clear();
}

void DecoderChannelInfo::Parse(const char* defaultDeviceNum, const Json::Value& o) {
    ReadText(o, "channelNum", channelNum);
    ReadInt(o, "isUse", isUse);
    ReadText(o, "deviceNum", deviceNum);
    // An empty text counts as missing too. The null test comes first because a std::string cannot
    // be assigned from a null pointer.
    if (deviceNum.empty() && defaultDeviceNum) deviceNum = defaultDeviceNum;
    ReadText(o, "deviceName", deviceName);
}

void ParsePageRecord(DecoderChannelInfo& record, const Json::Value& element) {
    record.Parse(nullptr, element);
}
