#pragma once
// Decoder channel and TV-wall calls.
#include "api/httpRequest.h"

class httpRequest_GetChannel : public httpRequest {
public:
    httpRequest_GetChannel();
};

class httpRequest_DecoderAddDevice : public httpRequest {
public:
    httpRequest_DecoderAddDevice();
};

class httpRequest_DecoderStopDevice : public httpRequest {
public:
    httpRequest_DecoderStopDevice();
};

class httpRequest_DecoderTearDown : public httpRequest {
public:
    httpRequest_DecoderTearDown();
};
