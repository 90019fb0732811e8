/*
 * Computes the channel search page's choices and results without touching a window. A combo index
 * becomes a filter value through the tables below, the typed text becomes a bounded ANSI keyword,
 * and Search passes both on to the device tree's collector. The value -1 stands for "全部" in each
 * filter.
 */
#include "shell/ChannelSearch.h"

#include "common/TextConvert.h"
#include "shell/DeviceNodeAction.h"

namespace channelsearch {

namespace {

const std::vector<FilterChoice> kOnline = {{L"全部", -1}, {L"在线", 1}, {L"离线", 0}};
const std::vector<FilterChoice> kSupport = {{L"全部", -1}, {L"支持", 1}, {L"不支持", 0}};
// Here 0 comes before 1, unlike in the two tables above, so a combo index must go through
// FilterValue.
const std::vector<FilterChoice> kAlarm = {{L"全部", -1}, {L"正常", 0}, {L"异常", 1}};

// 0x3000 is the full-width space that Chinese input methods produce.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == 0x3000; }

}  // namespace

const std::vector<FilterChoice>& FilterChoices(FilterKind kind) {
    switch (kind) {
    case FilterKind::Online:
        return kOnline;
    case FilterKind::Alarm:
        return kAlarm;
    // Cloud and Ptz share the support table.
    default:
        return kSupport;
    }
}

int FilterValue(FilterKind kind, int index) {
    const std::vector<FilterChoice>& choices = FilterChoices(kind);
    if (index < 0 || index >= static_cast<int>(choices.size()))
        return -1;
    return choices[index].value;
}

std::string RequestKeyword(const CString& text) {
    int begin = 0;
    int end = text.GetLength();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    std::string out;
    for (int i = begin; i < end; ++i) {
        // Converting one character at a time shows its byte length before it is added. With 2-byte
        // characters 127 fit (254 bytes); the 128th would make 256, over the limit of 255, and is
        // left out whole.
        wchar_t one[2] = {text[i], 0};
        std::string piece = WideToAnsi(one);
        if (out.size() + piece.size() > kKeywordBytes - 1)
            break;
        out += piece;
    }
    return out;
}

std::vector<DeviceInfo> Search(const std::vector<DistrictInfo>& tree, const Request& request) {
    DeviceFilter filter;
    filter.online = request.online;
    filter.isSupportCloudStorage = request.cloud;
    filter.isSupportPtz = request.ptz;
    filter.alarmStatus = request.alarm;
    filter.keyword = request.keyword;
    std::vector<DeviceInfo> out;
    CollectDistrictDevices(tree, request.secondKey.empty() ? request.firstKey : request.secondKey, filter, out);
    return out;
}

CString OnlineText(const DeviceInfo& device) {
    // A value other than 1 reads as offline.
    return device.online == 1 ? CString(L"在线") : CString(L"离线");
}

PickAction ActionForModule(int moduleKind) {
    switch (moduleKind) {
    case 1:
        return {PickKind::PostNodeEvent, kNodeToPreview};
    case 2:
        return {PickKind::PostNodeEvent, kNodeToPlayback};
    case 5:
        return {PickKind::PostNodeEvent, kNodeToMap};
    case 3:
        return {PickKind::PanelCommand, 0};
    default:
        return {PickKind::None, 0};
    }
}

}  // namespace channelsearch
