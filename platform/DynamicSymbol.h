#pragma once
// A function of a native library loaded at run time (dlopen). Window-free.
#include <dlfcn.h>

#include <cstring>

namespace platform {

// dlsym's object pointer as the function pointer it is; null when the library lacks it.
template <class Fn>
Fn Symbol(void* library, const char* name) {
    void* found = dlsym(library, name);
    Fn fn = nullptr;
    static_assert(sizeof fn == sizeof found, "function and object pointers differ in size");
    std::memcpy(&fn, &found, sizeof fn);
    return fn;
}

}  // namespace platform
