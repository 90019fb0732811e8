#include "platform/mfc/OleDataSource.h"
#include "tests/support/Doctest.h"

#include <string>

namespace {

// A drop target that copies the CF_TEXT block it is given and accepts a copy.
class RecordingTarget : public IDropTarget {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
            *out = static_cast<IDropTarget*>(this);
            AddRef();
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
        FORMATETC fmt{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (SUCCEEDED(data->GetData(&fmt, &medium))) {
            const char* p = static_cast<const char*>(::GlobalLock(medium.hGlobal));
            received.assign(p, ::GlobalSize(medium.hGlobal));
            ::GlobalUnlock(medium.hGlobal);
            ::ReleaseStgMedium(&medium);
        }
        *effect = accept;
        ++drops;
        return S_OK;
    }
    DWORD accept = DROPEFFECT_COPY;
    std::string received;
    int drops = 0;
};

}  // namespace

TEST_CASE("a drag source hands its CF_TEXT block to the drop target under the cursor") {
    REQUIRE(SUCCEEDED(::OleInitialize(nullptr)));
    // Not a static control: those are transparent to WindowFromPoint, so OLE never finds them.
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.lpszClassName = L"DropHere";
    ::RegisterClassW(&wc);
    HWND target = ::CreateWindowExW(WS_EX_TOPMOST, L"DropHere", L"", WS_POPUP | WS_VISIBLE, 300, 300, 120,
                                    80, nullptr, nullptr, nullptr, nullptr);
    REQUIRE(target);
    RecordingTarget drop;
    REQUIRE(SUCCEEDED(::RegisterDragDrop(target, &drop)));
    ::SetCursorPos(350, 340);

    struct Row { DWORD accept; DWORD effect; };
    for (Row r : {Row{DROPEFFECT_COPY, DROPEFFECT_COPY}, Row{DROPEFFECT_NONE, DROPEFFECT_NONE}}) {
        CAPTURE(r.accept);
        drop.accept = r.accept;
        const char text[] = "\x02\0\0\0LIST:cam";
        COleDataSource source;
        source.CacheGlobalData(CF_TEXT, COleDataSource::GlobalFromBytes(text, sizeof(text)));
        CHECK(source.DoDragDrop(DROPEFFECT_COPY) == r.effect);
    }
    CHECK(drop.drops == 1);                 // a target that refuses gets no drop
    REQUIRE(drop.received.size() == sizeof("\x02\0\0\0LIST:cam"));
    CHECK(drop.received[0] == 2);
    CHECK(drop.received.substr(4, 8) == "LIST:cam");

    ::RevokeDragDrop(target);
    ::DestroyWindow(target);
    ::OleUninitialize();
}
