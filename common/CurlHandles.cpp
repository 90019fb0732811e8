// No windows.h here: curl's headers must see a Linux build (CurlInclude.h).
#include "common/CurlHandles.h"

#include "common/CurlInclude.h"

void CurlEasyTraits::Free(void* h) { curl_easy_cleanup(static_cast<CURL*>(h)); }
void CurlListTraits::Free(curl_slist* h) { curl_slist_free_all(h); }
void CurlMimeTraits::Free(curl_mime* h) { curl_mime_free(h); }
