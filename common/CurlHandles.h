#pragma once
// Owners of libcurl's handles: an easy handle, a header list and a multipart form. No curl
// header here (nor windows.h), so any header may hold them; the frees live in CurlHandles.cpp.
#include "platform/Owned.h"

struct curl_slist;
struct curl_mime;

struct CurlEasyTraits : platform::NullIsNone<void*> {     // curl.h: typedef void CURL
    static void Free(void* h);
};
struct CurlListTraits : platform::NullIsNone<curl_slist*> {
    static void Free(curl_slist* h);
};
struct CurlMimeTraits : platform::NullIsNone<curl_mime*> {
    static void Free(curl_mime* h);
};

using OwnedCurl = platform::Owned<CurlEasyTraits>;
using OwnedCurlList = platform::Owned<CurlListTraits>;
using OwnedCurlMime = platform::Owned<CurlMimeTraits>;
