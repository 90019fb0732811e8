/*
 * Builds the root's label; offline is total minus online.
 */
#include "shell/DeviceTreeRoot.h"

CString DeviceTreeRoot::Text() const {
    CString text;
    text.Format(L"%s(总数:%d/在线数:%d/离线数:%d)", static_cast<LPCWSTR>(title), total, online, total - online);
    return text;
}
