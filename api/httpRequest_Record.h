#pragma once
// Cloud storage, recording query and device-local file calls.
#include "api/httpRequest.h"

class httpRequest_ExcuteStore : public httpRequest {
public:
    httpRequest_ExcuteStore();
};

class httpRequest_BreakStore : public httpRequest {
public:
    httpRequest_BreakStore();
};

class httpRequest_FileQuery : public httpRequest {
public:
    httpRequest_FileQuery();
};

class httpRequest_FileQtyQuery : public httpRequest {
public:
    httpRequest_FileQtyQuery();
};

class httpRequest_LocalFileReq : public httpRequest {
public:
    httpRequest_LocalFileReq();
    // This call has no reply to read.
    std::unique_ptr<httpResponse> CreateResponse() override { return nullptr; }
};

class httpRequest_LocalFileQuery : public httpRequest {
public:
    httpRequest_LocalFileQuery();
};

class httpRequest_LocalFilePlay : public httpRequest {
public:
    httpRequest_LocalFilePlay();
};

class httpRequest_LocalFileCtrl : public httpRequest {
public:
    httpRequest_LocalFileCtrl();
};
