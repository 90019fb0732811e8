#pragma once
// What the channel search page computes without windows: the filter choices of its four combos,
// the request built from the page, the devices that answer it on a copy of the device tree, and
// what a double click on a result does in the module that asked.
#include <string>
#include <vector>

#include "api/Records_District.h"
#include "platform/CString.h"
#include "shell/DeviceTreeReaders.h"

namespace channelsearch {

enum class FilterKind { Online, Cloud, Ptz, Alarm, Count };

struct FilterChoice {
    const wchar_t* text;
    int value;          // 1 / 0 / -1 ("全部")
};

// The entries of a filter combo, in combo order ("全部" first).
const std::vector<FilterChoice>& FilterChoices(FilterKind kind);
// The value of the combo's selected index; -1 for an index out of range.
int FilterValue(FilterKind kind, int index);

// Keywords travel in a 256-byte ANSI field.
constexpr size_t kKeywordBytes = 256;

struct Request {
    std::string firstKey;       // the first-level district
    std::string secondKey;      // empty: the whole first-level district
    std::string keyword;        // ANSI, trimmed, within its field
    int online = -1;
    int cloud = -1;
    int ptz = -1;
    int alarm = -1;
};

// The keyword as the request carries it: blanks trimmed at both ends, converted to ANSI and
// kept within the field without cutting a double-byte character.
std::string RequestKeyword(const CString& text);

// The matching devices of the chosen district and its child districts, in tree order.
std::vector<DeviceInfo> Search(const std::vector<DistrictInfo>& tree, const Request& request);
// The second result column: "在线" or "离线".
CString OnlineText(const DeviceInfo& device);

// What a double click does, by the module kind of the page.
enum class PickKind { None, PostNodeEvent, PanelCommand };
struct PickAction {
    PickKind kind;
    int nodeAction;     // for PostNodeEvent: a DeviceNodeAction
};
PickAction ActionForModule(int moduleKind);
constexpr int kPanelPickCommand = 60;

}  // namespace channelsearch
