#pragma once
// The one way tests include doctest. With _WIN32 defined (winegcc defines it) doctest takes
// its Windows branch and fails to build; hidden here, it runs as the Linux program it is.
#pragma push_macro("_WIN32")
#pragma push_macro("WIN32")
#pragma push_macro("_WIN64")
#pragma push_macro("WIN64")
#undef _WIN32
#undef WIN32
#undef _WIN64
#undef WIN64
#include <doctest/doctest.h>
#pragma pop_macro("WIN64")
#pragma pop_macro("_WIN64")
#pragma pop_macro("WIN32")
#pragma pop_macro("_WIN32")
