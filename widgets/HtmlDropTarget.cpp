/*
 * Receives OLE drags over a window and passes their files and text to a sink. DragEnter reads the
 * data object into m_drag, DragOver reuses that copy while the mouse moves, DragLeave discards it,
 * and Drop reads the object afresh. The sink's answer becomes the drop effect; without a sink or
 * usable content the effect is none. Register and Revoke bracket the time in which OLE calls this
 * object, which deletes itself when its last reference goes.
 */
#include "widgets/HtmlDropTarget.h"

#include <shellapi.h>

#include <algorithm>
#include <iterator>

#include "common/RunLog.h"

namespace {

constexpr size_t kMaxTextChars = 64 * 1024;   // a drag's text beyond this is not a page's business
constexpr UINT kMaxFiles = 256;

bool Offers(IDataObject* data, CLIPFORMAT format) {
    FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return data && data->QueryGetData(&f) == S_OK;
}

// Calls read with the locked block of the format, when the object has it.
template <typename Read>
void WithBlock(IDataObject* data, CLIPFORMAT format, Read read) {
    // When the format is missing, read is not called and the caller's result stays as it was.
    if (!Offers(data, format)) return;
    FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&f, &medium))) return;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        if (void* p = ::GlobalLock(medium.hGlobal)) {
            // The block is unlocked and the medium released after read returns, so read must copy
            // what it wants to keep.
            read(p, ::GlobalSize(medium.hGlobal), medium.hGlobal);
            ::GlobalUnlock(medium.hGlobal);
        }
    }
    ::ReleaseStgMedium(&medium);
}

}  // namespace

HtmlDrag HtmlDropTarget::Read(IDataObject* data) {
    HtmlDrag drag;
    WithBlock(data, CF_HDROP, [&](void*, size_t, HGLOBAL block) {
        auto drop = static_cast<HDROP>(block);
        // Index 0xFFFFFFFF asks for the number of files.
        UINT count = std::min<UINT>(::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), kMaxFiles);
        for (UINT i = 0; i < count; ++i) {
            WCHAR path[MAX_PATH * 2] = {};
            if (::DragQueryFileW(drop, i, path, static_cast<UINT>(std::size(path))) > 0) drag.files.push_back(path);
        }
    });
    WithBlock(data, CF_UNICODETEXT, [&](void* p, size_t bytes, HGLOBAL) {
        const auto* text = static_cast<const WCHAR*>(p);
        // The block may be larger than its text or lack a NUL, so the scan stops at a zero, the
        // block's end or the limit, whichever comes first.
        size_t n = 0;
        while (n < bytes / sizeof(WCHAR) && n < kMaxTextChars && text[n]) ++n;
        drag.text = CString(text, static_cast<int>(n));
    });
    // ANSI text is only a fallback for objects that gave no Unicode text.
    if (drag.text.IsEmpty()) {
        WithBlock(data, CF_TEXT, [&](void* p, size_t bytes, HGLOBAL) {
            const auto* text = static_cast<const char*>(p);
            size_t n = 0;
            while (n < bytes && n < kMaxTextChars && text[n]) ++n;
            // With an explicit length the count holds no NUL, and an empty text gives 0 and stops
            // below.
            int wide = ::MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), nullptr, 0);
            if (wide <= 0) return;
            ::MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), drag.text.GetBuffer(wide), wide);
            drag.text.ReleaseBuffer(wide);
        });
    }
    return drag;
}

bool HtmlDropTarget::Register() {
    // OLE must be initialised on this thread beforehand. It keeps its own reference to this object
    // until RevokeDragDrop.
    HRESULT hr = ::RegisterDragDrop(m_view, this);
    if (FAILED(hr)) {
        WriteRunLog("web view: RegisterDragDrop failed (0x%08lx)", (unsigned long)hr);
        return false;
    }
    m_registered = true;
    return true;
}

void HtmlDropTarget::Revoke() {
    if (m_registered && ::IsWindow(m_view)) ::RevokeDragDrop(m_view);
    m_registered = false;
    // Any later drag call finds no sink and answers DROPEFFECT_NONE.
    m_sink = nullptr;
}

HRESULT HtmlDropTarget::QueryInterface(REFIID riid, void** out) {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
        *out = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG HtmlDropTarget::AddRef() { return ULONG(::InterlockedIncrement(&m_refs)); }

ULONG HtmlDropTarget::Release() {
    LONG left = ::InterlockedDecrement(&m_refs);
    // The count is returned from the local copy, since the member is gone after the delete.
    if (left == 0) delete this;
    return ULONG(left);
}

POINT HtmlDropTarget::Client(POINTL pt) const {
    POINT p{pt.x, pt.y};
    ::ScreenToClient(m_view, &p);
    return p;
}

HRESULT HtmlDropTarget::DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) {
    // The mask keeps the answer within what the source offers: copy only (1) and a sink answering
    // copy or move (3) give 3 & 1 = 1, copy.
    m_drag = Read(data);
    *effect = m_sink && !m_drag.Empty() ? m_sink->OnHtmlDragOver(m_drag, Client(pt), keys, *effect, true) & *effect
                                        : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT HtmlDropTarget::DragOver(DWORD keys, POINTL pt, DWORD* effect) {
    *effect = m_sink && !m_drag.Empty() ? m_sink->OnHtmlDragOver(m_drag, Client(pt), keys, *effect, false) & *effect
                                        : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT HtmlDropTarget::DragLeave() {
    if (m_sink) m_sink->OnHtmlDragLeave();
    m_drag = HtmlDrag();
    return S_OK;
}

HRESULT HtmlDropTarget::Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) {
    HtmlDrag drag = Read(data);
    // OLE sends no DragLeave after a drop, so the held copy is cleared here.
    m_drag = HtmlDrag();
    const DWORD allowed = *effect;
    *effect = m_sink && !drag.Empty() ? m_sink->OnHtmlDrop(drag, Client(pt), keys, allowed) & allowed : DROPEFFECT_NONE;
    return S_OK;
}
