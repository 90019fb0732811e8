#include "api/httpRequest_District.h"

#include "api/httpResponse.h"

httpRequest_DistrictRename::httpRequest_DistrictRename()
    : httpRequest(107, "/district/rename", BodyKind::JsonEnvelope) {}

httpRequest_DistrictAdd::httpRequest_DistrictAdd()
    : httpRequest(108, "/district/add", BodyKind::JsonEnvelope) {}

httpRequest_DistrictRemove::httpRequest_DistrictRemove()
    : httpRequest(109, "/district/remove", BodyKind::JsonEnvelope) {}

httpRequest_MoveDistrict::httpRequest_MoveDistrict()
    : httpRequest(110, "/district/moveDistrict", BodyKind::JsonEnvelope) {}

httpRequest_MoveDevice::httpRequest_MoveDevice()
    : httpRequest(111, "/district/moveDevice", BodyKind::JsonEnvelope) {}

httpRequest_RenameDevice::httpRequest_RenameDevice()
    : httpRequest(112, "/district/renameDevice", BodyKind::JsonEnvelope) {}

httpRequest_GroupCreate::httpRequest_GroupCreate()
    : httpRequest(113, "/group/create", BodyKind::JsonEnvelope) {}

httpRequest_GroupModify::httpRequest_GroupModify()
    : httpRequest(114, "/group/modify", BodyKind::JsonEnvelope) {}

httpRequest_GroupRemove::httpRequest_GroupRemove()
    : httpRequest(115, "/group/remove", BodyKind::JsonEnvelope) {}

httpRequest_GroupOrder::httpRequest_GroupOrder() : httpRequest(116, "/group/order", BodyKind::JsonEnvelope) {}

httpRequest_GroupAddDevice::httpRequest_GroupAddDevice()
    : httpRequest(117, "/group/addDevice", BodyKind::JsonEnvelope) {}

httpRequest_GroupBatchAddDevice::httpRequest_GroupBatchAddDevice()
    : httpRequest(118, "/group/batchAddDevice", BodyKind::JsonEnvelope) {}

httpRequest_GroupMoveDevice::httpRequest_GroupMoveDevice()
    : httpRequest(119, "/group/moveDevice", BodyKind::JsonEnvelope) {}

httpRequest_GroupDeleteDevice::httpRequest_GroupDeleteDevice()
    : httpRequest(120, "/group/delDevice", BodyKind::JsonEnvelope) {}

httpRequest_GroupBatchDeleteDevice::httpRequest_GroupBatchDeleteDevice()
    : httpRequest(121, "/group/batchDelDevice", BodyKind::JsonEnvelope) {}
