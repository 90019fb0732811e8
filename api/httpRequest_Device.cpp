#include "api/httpRequest_Device.h"

#include "api/httpResponse.h"

httpRequest_GetDeviceList::httpRequest_GetDeviceList()
    : httpRequest(77, "/device/list", BodyKind::JsonEnvelope) {}

httpRequest_GetDeviceTreeList::httpRequest_GetDeviceTreeList()
    : httpRequest(78, "/api/mobrix/cameraTree", BodyKind::None) {}

httpRequest_GetDeviceGroupList::httpRequest_GetDeviceGroupList()
    : httpRequest(79, "/device/groupList", BodyKind::JsonEnvelope) {}

httpRequest_GetDevUrl::httpRequest_GetDevUrl() : httpRequest(80, "/api/dict/mediaPlay", BodyKind::Query) {}

httpRequest_DeviceUpdate::httpRequest_DeviceUpdate()
    : httpRequest(81, "/device/update", BodyKind::JsonEnvelope) {}
