#pragma once
// oSIP2's parser and MD5. It is the Linux build: its headers must not take their Windows branch
// (winegcc defines WIN32), or they declare functions the library does not have.
#pragma push_macro("WIN32")
#pragma push_macro("_WIN32")
#undef WIN32
#undef _WIN32
#include <osipparser2/osip_md5.h>
#include <osipparser2/osip_parser.h>
#pragma pop_macro("_WIN32")
#pragma pop_macro("WIN32")
