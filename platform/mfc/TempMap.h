#pragma once
// Temporary wrapper objects for handles the program does not own as objects: what
// CWnd::FromHandle, CDC::FromHandle and CFont::FromHandle hand out for a foreign handle.
// They live until the message loop next goes idle (AfxDeleteTempMaps), as in MFC; they
// never destroy their handle. UI thread only.
#include <windows.h>
#include <memory>
#include <unordered_map>

// Frees every temporary wrapper of this thread. The message loops call it when idle.
void AfxDeleteTempMaps();
void AfxRegisterTempMap(void (*clear)());

template <class T, class H>
class AfxTempMap {
public:
    static T* Get(H h) {
        if (!h) return nullptr;
        auto& map = Holder().map;
        auto it = map.find(h);
        if (it != map.end()) return it->second.get();
        auto obj = std::make_unique<T>();
        obj->AttachTemp(h);
        T* raw = obj.get();
        map.emplace(h, std::move(obj));
        return raw;
    }
    static void Clear() {
        auto& map = Holder().map;
        for (auto& kv : map) kv.second->DetachTemp();
        map.clear();
    }

private:
    struct Store {
        std::unordered_map<H, std::unique_ptr<T>> map;
        Store() { AfxRegisterTempMap(&AfxTempMap::Clear); }
        ~Store() { for (auto& kv : map) kv.second->DetachTemp(); }
    };
    static Store& Holder() {
        static Store store;
        return store;
    }
};
