#include "api/httpRequest_Ptz.h"

#include "api/httpResponse.h"

httpRequest_DevicePTZ::httpRequest_DevicePTZ()
    : httpRequest(82, "/api/dict/deviceCtrlPtz", BodyKind::Query) {}

httpRequest_DeviceGetPreset::httpRequest_DeviceGetPreset()
    : httpRequest(83, "/device/getPreset", BodyKind::JsonEnvelope) {}

httpRequest_DeviceSetPreset::httpRequest_DeviceSetPreset()
    : httpRequest(84, "/device/setPreset", BodyKind::JsonEnvelope) {}

httpRequest_DeviceDelPreset::httpRequest_DeviceDelPreset()
    : httpRequest(85, "/device/delPreset", BodyKind::JsonEnvelope) {}

httpRequest_DeviceUsePreset::httpRequest_DeviceUsePreset()
    : httpRequest(86, "/device/usePreset", BodyKind::JsonEnvelope) {}

httpRequest_DeviceGetCruise::httpRequest_DeviceGetCruise()
    : httpRequest(87, "/device/getCruise", BodyKind::JsonEnvelope) {}

httpRequest_DeviceSetCruise::httpRequest_DeviceSetCruise()
    : httpRequest(88, "/device/setCruise", BodyKind::JsonEnvelope) {}

httpRequest_DeviceDelCruise::httpRequest_DeviceDelCruise()
    : httpRequest(89, "/device/delCruise", BodyKind::JsonEnvelope) {}

httpRequest_DeviceStartCruise::httpRequest_DeviceStartCruise()
    : httpRequest(90, "/device/startCruise", BodyKind::JsonEnvelope) {}

httpRequest_DeviceIrisFocusCtrl::httpRequest_DeviceIrisFocusCtrl()
    : httpRequest(91, "/api/dict/deviceCtrlFocus", BodyKind::Query) {}

httpRequest_DeviceLock::httpRequest_DeviceLock() : httpRequest(92, "/device/lock", BodyKind::JsonEnvelope) {}

httpRequest_DeviceUnlock::httpRequest_DeviceUnlock()
    : httpRequest(93, "/device/unLock", BodyKind::JsonEnvelope) {}

httpRequest_DeviceZoom::httpRequest_DeviceZoom()
    : httpRequest(144, "/api/dict/deviceCtrlZoom", BodyKind::Query) {}
