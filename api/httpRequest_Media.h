#pragma once
// Stream-link, video image and download calls.
#include "api/httpRequest.h"

class httpRequest_ValidStreamLink : public httpRequest {
public:
    httpRequest_ValidStreamLink();
};

class httpRequest_DeviceVideoImageList : public httpRequest {
public:
    httpRequest_DeviceVideoImageList();
};

class httpRequest_Download : public httpRequest {
public:
    httpRequest_Download();
    // This call has no reply to read.
    std::unique_ptr<httpResponse> CreateResponse() override { return nullptr; }
};
