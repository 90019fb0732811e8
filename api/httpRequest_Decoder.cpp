#include "api/httpRequest_Decoder.h"

#include "api/httpResponse.h"

httpRequest_GetChannel::httpRequest_GetChannel()
    : httpRequest(102, "/device/decoder/getChannel", BodyKind::JsonEnvelope) {}

httpRequest_DecoderAddDevice::httpRequest_DecoderAddDevice()
    : httpRequest(103, "/device/decoder/addDevice", BodyKind::JsonEnvelope) {}

httpRequest_DecoderStopDevice::httpRequest_DecoderStopDevice()
    : httpRequest(104, "/device/decoder/stopDevice", BodyKind::JsonEnvelope) {}

httpRequest_DecoderTearDown::httpRequest_DecoderTearDown()
    : httpRequest(105, "/api/dict/mediaTeardown", BodyKind::Query) {}
