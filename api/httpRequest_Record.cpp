#include "api/httpRequest_Record.h"

#include "api/httpResponse.h"

httpRequest_ExcuteStore::httpRequest_ExcuteStore()
    : httpRequest(94, "/devicestorage/excuteStore", BodyKind::Json) {}

httpRequest_BreakStore::httpRequest_BreakStore()
    : httpRequest(95, "/devicestorage/breakStore", BodyKind::Json) {}

httpRequest_FileQuery::httpRequest_FileQuery()
    : httpRequest(96, "/api/dict/storageFindVideorecord", BodyKind::Query) {}

httpRequest_FileQtyQuery::httpRequest_FileQtyQuery()
    : httpRequest(97, "/device/fileQtyQuery", BodyKind::JsonEnvelope) {}

httpRequest_LocalFileReq::httpRequest_LocalFileReq()
    : httpRequest(98, "/device/localFileReq", BodyKind::JsonEnvelope) {}

httpRequest_LocalFileQuery::httpRequest_LocalFileQuery()
    : httpRequest(99, "/device/localFileQuery", BodyKind::JsonEnvelope) {}

httpRequest_LocalFilePlay::httpRequest_LocalFilePlay()
    : httpRequest(100, "/device/localFilePlay", BodyKind::JsonEnvelope) {}

httpRequest_LocalFileCtrl::httpRequest_LocalFileCtrl()
    : httpRequest(101, "/device/localFileCtrl", BodyKind::JsonEnvelope) {}
