#include "api/httpRequest_Misc.h"

#include "api/httpResponse.h"

httpRequest_GetClientVersion::httpRequest_GetClientVersion()
    : httpRequest(106, "/version/getClientVersion", BodyKind::JsonEnvelope) {}

httpRequest_TalkStart::httpRequest_TalkStart() : httpRequest(130, "/api/dict/talkStart", BodyKind::Query) {}

httpRequest_TalkStop::httpRequest_TalkStop() : httpRequest(131, "/api/dict/talkStop", BodyKind::Query) {}

httpRequest_TalkStorage::httpRequest_TalkStorage()
    : httpRequest(132, "/device/talkStorage", BodyKind::JsonEnvelope) {}

httpRequest_StopTalkStorage::httpRequest_StopTalkStorage()
    : httpRequest(133, "/device/stopTalkStorage", BodyKind::JsonEnvelope) {}

httpRequest_getUserInfo::httpRequest_getUserInfo()
    : httpRequest(137, "/api/mobrix/userInfo", BodyKind::None) {}

httpRequest_getTodayClass::httpRequest_getTodayClass()
    : httpRequest(138, "/api/mobrix/notOverClassToday", BodyKind::None) {}

httpRequest_getReport::httpRequest_getReport()
    : httpRequest(139, "/modules/mobrix/supervisionreport", BodyKind::None) {}

httpRequest_getTalkInfo::httpRequest_getTalkInfo()
    : httpRequest(140, "/api/mobrix/talkInfo", BodyKind::None) {}

httpRequest_getAllTalkInfo::httpRequest_getAllTalkInfo()
    : httpRequest(141, "/api/mobrix/allTalksInfo", BodyKind::None) {}

httpRequest_phonePlay::httpRequest_phonePlay() : httpRequest(142, "/api/dict/talkPlay", BodyKind::Query) {}

httpRequest_tenant::httpRequest_tenant()
    : httpRequest(143, "/api/tenant/tenantaccount/list", BodyKind::None) {}
