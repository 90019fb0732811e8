#include "api/httpRequest_Media.h"

#include "api/httpResponse.h"

httpRequest_ValidStreamLink::httpRequest_ValidStreamLink()
    : httpRequest(134, "/device/validStreamLink", BodyKind::JsonEnvelope) {}

httpRequest_DeviceVideoImageList::httpRequest_DeviceVideoImageList()
    : httpRequest(135, "/deviceVideoImage/list", BodyKind::JsonEnvelope) {}

httpRequest_Download::httpRequest_Download() : httpRequest(136, "", BodyKind::None) {}
