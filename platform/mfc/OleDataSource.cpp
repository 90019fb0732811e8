/*
 * Runs an OLE drag from a list of global-memory blocks keyed by clipboard format. CacheGlobalData
 * fills the list; DoDragDrop then gives OLE a data object that looks blocks up in it and a drop
 * source that decides when the drag ends. The data object is created once, kept for later drags
 * and shared by reference count. The destructor cuts its link to the list before freeing the
 * blocks.
 */
#include "platform/mfc/OleDataSource.h"

#include <cstring>

// The COM object the drop target talks to. It only points at the source's entries: the
// source outlives every drag it runs, and a target that keeps the object after the drop
// gets DV_E_FORMATETC once the source is gone.
class COleDataSource::DataObject final : public IDataObject {
public:
    explicit DataObject(COleDataSource* source) : m_source(source) {}
    virtual ~DataObject() = default;
    // From here on Find returns null, so GetData and QueryGetData never reach the freed blocks.
    void Detach() { m_source = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *out = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because m_refs is gone once the object has deleted itself.
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* fmt, STGMEDIUM* medium) override {
        const Entry* e = Find(fmt);
        if (!e || !medium)
            return DV_E_FORMATETC;
        // The receiver frees what it gets (ReleaseStgMedium): hand out a copy.
        SIZE_T size = ::GlobalSize(e->data);
        const void* bytes = ::GlobalLock(e->data);
        HGLOBAL copy = bytes ? GlobalFromBytes(bytes, size) : nullptr;
        if (bytes)
            ::GlobalUnlock(e->data);
        if (!copy)
            return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        // With no release object set, ReleaseStgMedium frees the block itself, so the receiver
        // fully owns the copy.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* fmt) override {
        return Find(fmt) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out)
            out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    const Entry* Find(const FORMATETC* fmt) const {
        // tymed is a bit mask, so a request for TYMED_HGLOBAL | TYMED_ISTREAM still matches, while
        // the aspect must be exactly DVASPECT_CONTENT.
        if (!m_source || !fmt || !(fmt->tymed & TYMED_HGLOBAL) || fmt->dwAspect != DVASPECT_CONTENT)
            return nullptr;
        for (const Entry& e : m_source->m_entries)
            if (e.format == fmt->cfFormat)
                return &e;
        return nullptr;
    }
    COleDataSource* m_source;
    // Starts at one for the creator: COleDataSource holds that reference in m_object until its
    // destructor.
    ULONG m_refs = 1;
};

// Drops on button release, cancels on Escape, lets OLE pick the cursors.
class COleDataSource::DropSource final : public IDropSource {
public:
    virtual ~DropSource() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource)) {
            *out = static_cast<IDropSource*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    // Escape is tested first, so it cancels even if the buttons are already up. The drag goes on
    // while the left or right button is down: a keyState of MK_RBUTTON gives S_OK, MK_CONTROL
    // alone gives a drop.
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keyState) override {
        if (escape)
            return DRAGDROP_S_CANCEL;
        if (!(keyState & (MK_LBUTTON | MK_RBUTTON)))
            return DRAGDROP_S_DROP;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
    ULONG m_refs = 1;
};

COleDataSource::~COleDataSource() {
    if (m_object) {
        // Detach must come before Release, which may delete the object; if a target still holds a
        // reference, the object lives on without its source.
        m_object->Detach();
        m_object->Release();
    }
    for (Entry& e : m_entries)
        ::GlobalFree(e.data);
}

// Formats stay unique in the list, which lets Find stop at the first match.
void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL data) {
    for (Entry& e : m_entries) {
        if (e.format == format) {
            ::GlobalFree(e.data);
            e.data = data;
            return;
        }
    }
    m_entries.push_back({format, data});
}

// Adds a reference for the caller on top of the source's own, so the first call leaves the count
// at two.
IDataObject* COleDataSource::GetDataObject() {
    if (!m_object)
        m_object = new DataObject(this);
    m_object->AddRef();
    return m_object;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD allowedEffects) {
    IDataObject* data = GetDataObject();
    auto* source = new DropSource;
    DWORD effect = DROPEFFECT_NONE;
    // Blocks in OLE's own message loop until the drag ends, so both objects can be released
    // straight afterwards.
    HRESULT hr = ::DoDragDrop(data, source, allowedEffects, &effect);
    source->Release();
    data->Release();
    return hr == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}

// The caller owns the returned block until it passes it on, for example to CacheGlobalData. Both
// failure paths leave nothing allocated.
HGLOBAL COleDataSource::GlobalFromBytes(const void* bytes, size_t size) {
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!h)
        return nullptr;
    void* p = ::GlobalLock(h);
    if (!p) {
        ::GlobalFree(h);
        return nullptr;
    }
    std::memcpy(p, bytes, size);
    ::GlobalUnlock(h);
    return h;
}
