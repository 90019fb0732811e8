#pragma once
// Operation log and FTP calls.
#include "api/httpRequest.h"

class httpRequest_LogList : public httpRequest {
public:
    httpRequest_LogList();
};

class httpRequest_FtpList : public httpRequest {
public:
    httpRequest_FtpList();
};

class httpRequest_FtpUpLoad : public httpRequest {
public:
    httpRequest_FtpUpLoad();
};
