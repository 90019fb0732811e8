#pragma once
// A drop target double: register it on a window with RegisterDragDrop and it keeps the CF_TEXT
// block of every drop and answers the effect it is told (copy by default). Lives on the
// test's stack; its reference count is fixed, so OLE never frees it.
#include <windows.h>
#include <ole2.h>

#include <string>

namespace testsupport {

class DropTarget : public IDropTarget {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
            *out = static_cast<IDropTarget*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        *effect = accept;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect = accept;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        FORMATETC format{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (SUCCEEDED(data->GetData(&format, &medium))) {
            const char* p = static_cast<const char*>(::GlobalLock(medium.hGlobal));
            bytes.assign(p, ::GlobalSize(medium.hGlobal));
            ::GlobalUnlock(medium.hGlobal);
            ::ReleaseStgMedium(&medium);
        }
        *effect = accept;
        ++drops;
        return S_OK;
    }

    DWORD accept = DROPEFFECT_COPY;
    std::string bytes;   // the last drop's whole block
    int drops = 0;
};

}  // namespace testsupport
