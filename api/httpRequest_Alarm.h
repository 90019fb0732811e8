#pragma once
// Alarm and subscription calls.
#include "api/httpRequest.h"

class httpRequest_GetAlarm : public httpRequest {
public:
    httpRequest_GetAlarm();
};

class httpRequest_SetAlarmRead : public httpRequest {
public:
    httpRequest_SetAlarmRead();
};

class httpRequest_SetQueryAlarmsRead : public httpRequest {
public:
    httpRequest_SetQueryAlarmsRead();
};

class httpRequest_GetSubscription : public httpRequest {
public:
    httpRequest_GetSubscription();
};

class httpRequest_UpdateSubscription : public httpRequest {
public:
    httpRequest_UpdateSubscription();
};
