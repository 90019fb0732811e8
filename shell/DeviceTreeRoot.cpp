#include "shell/DeviceTreeRoot.h"

DeviceTreeRoot DeviceTreeRoot::Of(const CString& title, const std::vector<DistrictInfo>& top) {
    DeviceTreeRoot root;
    root.title = title;
    for (const DistrictInfo& d : top)
        root.total += d.deviceCount;
    root.online = top.empty() ? 0 : top.front().treeOnlineNum;
    return root;
}

CString DeviceTreeRoot::Text() const {
    CString text;
    text.Format(L"%s(总数:%d/在线数:%d/离线数:%d)", static_cast<LPCWSTR>(title), total, online, total - online);
    return text;
}
