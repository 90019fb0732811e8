#pragma once
// The one way to include libcurl. With _WIN32 defined (winegcc defines it) curl.h takes its
// Windows branch and pulls in Wine's winsock and windows.h, which clash with the glibc socket
// headers the library was built against. Hidden here, curl.h is the Linux header it is.
// Files that include this keep windows.h out.
#pragma push_macro("_WIN32")
#pragma push_macro("WIN32")
#pragma push_macro("_WIN64")
#pragma push_macro("WIN64")
#pragma push_macro("__WIN32__")
#pragma push_macro("__WIN32")
#pragma push_macro("__WIN64__")
#pragma push_macro("__WIN64")
#undef _WIN32
#undef WIN32
#undef _WIN64
#undef WIN64
#undef __WIN32__
#undef __WIN32
#undef __WIN64__
#undef __WIN64
#include <curl/curl.h>
#pragma pop_macro("__WIN64")
#pragma pop_macro("__WIN64__")
#pragma pop_macro("__WIN32")
#pragma pop_macro("__WIN32__")
#pragma pop_macro("WIN64")
#pragma pop_macro("_WIN64")
#pragma pop_macro("WIN32")
#pragma pop_macro("_WIN32")
