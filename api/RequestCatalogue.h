#pragma once
// The request factory: one class per platform call, made from its factory code (0 to 71;
// the request id is code + 73).
#include "api/httpRequest.h"

constexpr int kRequestCodes = 72;

// A new request of the code's class; null for a code outside 0 to 71 or when out of memory.
httpRequest* CreateRequest(int code);
