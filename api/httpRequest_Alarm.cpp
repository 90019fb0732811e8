#include "api/httpRequest_Alarm.h"

#include "api/httpResponse.h"

httpRequest_GetAlarm::httpRequest_GetAlarm() : httpRequest(122, "/alarm/getAlarm", BodyKind::JsonEnvelope) {}

httpRequest_SetAlarmRead::httpRequest_SetAlarmRead()
    : httpRequest(123, "/alarm/setAlarmRead", BodyKind::JsonEnvelope) {}

httpRequest_SetQueryAlarmsRead::httpRequest_SetQueryAlarmsRead()
    : httpRequest(124, "/alarm/setQueryAlarmsRead", BodyKind::JsonEnvelope) {}

httpRequest_GetSubscription::httpRequest_GetSubscription()
    : httpRequest(125, "/subscription/getSubscription", BodyKind::JsonEnvelope) {}

httpRequest_UpdateSubscription::httpRequest_UpdateSubscription()
    : httpRequest(126, "/subscription/update", BodyKind::JsonEnvelope) {}
