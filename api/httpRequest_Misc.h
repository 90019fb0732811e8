#pragma once
// Version, user, class, report, talk and tenant calls.
#include "api/httpRequest.h"

class httpRequest_GetClientVersion : public httpRequest {
public:
    httpRequest_GetClientVersion();
};

class httpRequest_TalkStart : public httpRequest {
public:
    httpRequest_TalkStart();
};

class httpRequest_TalkStop : public httpRequest {
public:
    httpRequest_TalkStop();
};

class httpRequest_TalkStorage : public httpRequest {
public:
    httpRequest_TalkStorage();
};

class httpRequest_StopTalkStorage : public httpRequest {
public:
    httpRequest_StopTalkStorage();
};

class httpRequest_getUserInfo : public httpRequest {
public:
    httpRequest_getUserInfo();
};

class httpRequest_getTodayClass : public httpRequest {
public:
    httpRequest_getTodayClass();
};

class httpRequest_getReport : public httpRequest {
public:
    httpRequest_getReport();
};

class httpRequest_getTalkInfo : public httpRequest {
public:
    httpRequest_getTalkInfo();
};

class httpRequest_getAllTalkInfo : public httpRequest {
public:
    httpRequest_getAllTalkInfo();
};

class httpRequest_phonePlay : public httpRequest {
public:
    httpRequest_phonePlay();
};

class httpRequest_tenant : public httpRequest {
public:
    httpRequest_tenant();
};
