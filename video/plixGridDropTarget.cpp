/*
 * Answers OLE's drag calls for the grid's window. DragEnter notes whether the source has CF_TEXT;
 * then Hover, shared with DragOver, turns the screen point into a cell, has the grid highlight it
 * and picks the effect to show. Drop reads the block itself and lets the grid judge its content,
 * so a drag that looked welcome can still end without effect. Revoke clears the grid pointer, and
 * a call arriving later then leaves the grid alone.
 */
#include "video/plixGridDropTarget.h"

#include "common/RunLog.h"
#include "video/GridLayout.h"
#include "video/plixGridWnd.h"

#include <algorithm>
#include <vector>

namespace {

bool OffersText(IDataObject* data) {
    FORMATETC format{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return data && data->QueryGetData(&format) == S_OK;
}

// The first bytes of the CF_TEXT block, never more than the largest block we read.
std::vector<unsigned char> ReadText(IDataObject* data) {
    std::vector<unsigned char> bytes;
    FORMATETC format{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium)))
        return bytes;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        // GlobalSize gives the allocated size, which can exceed what was asked for, so the bytes
        // may run on past the end of the text.
        size_t size = std::min<size_t>(::GlobalSize(medium.hGlobal), video::kGridDropBlockBytes);
        if (const auto* p = static_cast<const unsigned char*>(::GlobalLock(medium.hGlobal))) {
            bytes.assign(p, p + size);
            ::GlobalUnlock(medium.hGlobal);
        }
    }
    ::ReleaseStgMedium(&medium);
    return bytes;
}

// Copy with Control, else move; a source that offers only one of them (the tree and the list
// offer copy) gets that one, or the drop would be refused.
DWORD ChooseEffect(DWORD keys, DWORD allowed) {
    // Example: a source offering copy alone, dragged without Control. Move is wanted but not
    // allowed, and copy|move with move masked out leaves copy. A source offering neither gets 0,
    // which is DROPEFFECT_NONE.
    DWORD wanted = (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    if (allowed & wanted)
        return wanted;
    return allowed & (DROPEFFECT_COPY | DROPEFFECT_MOVE) & ~wanted;
}

}  // namespace

bool plixGridDropTarget::Register() {
    HRESULT hr = ::RegisterDragDrop(m_grid->m_hWnd, this);
    if (FAILED(hr)) {
        WriteRunLog("video grid: RegisterDragDrop failed (0x%08lx)", (unsigned long)hr);
        return false;
    }
    m_registered = true;
    return true;
}

void plixGridDropTarget::Revoke() {
    // RevokeDragDrop needs the window handle, so the grid calls this from OnDestroy while the
    // handle is still valid.
    if (m_registered && m_grid && m_grid->m_hWnd)
        ::RevokeDragDrop(m_grid->m_hWnd);
    m_registered = false;
    m_grid = nullptr;
}

HRESULT plixGridDropTarget::QueryInterface(REFIID riid, void** out) {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
        *out = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG plixGridDropTarget::AddRef() {
    return ULONG(::InterlockedIncrement(&m_refs));
}

ULONG plixGridDropTarget::Release() {
    // The new count is kept in a local because the member is gone once the object has deleted
    // itself.
    LONG left = ::InterlockedDecrement(&m_refs);
    if (left == 0)
        delete this;
    return ULONG(left);
}

DWORD plixGridDropTarget::Hover(DWORD keys, POINTL pt, DWORD allowed) {
    if (!m_grid || !m_hasText)
        return DROPEFFECT_NONE;
    CPoint client(pt.x, pt.y);
    m_grid->ScreenToClient(&client);
    int row = -1, column = -1;
    if (!m_grid->CellAtPoint(client, &row, &column)) {
        m_grid->HighlightDropCell(-1, -1);
        return DROPEFFECT_NONE;
    }
    m_grid->HighlightDropCell(row, column);
    return ChooseEffect(keys, allowed);
}

HRESULT plixGridDropTarget::DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) {
    m_hasText = OffersText(data);
    *effect = Hover(keys, pt, *effect);
    return S_OK;
}

HRESULT plixGridDropTarget::DragOver(DWORD keys, POINTL pt, DWORD* effect) {
    *effect = Hover(keys, pt, *effect);
    return S_OK;
}

HRESULT plixGridDropTarget::DragLeave() {
    if (m_grid)
        m_grid->HighlightDropCell(-1, -1);
    m_hasText = false;
    return S_OK;
}

HRESULT plixGridDropTarget::Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) {
    // On entry *effect holds what the source allows. It is saved first, because the next line sets
    // the refusal that stands unless the grid accepts the block.
    DWORD allowed = *effect;
    *effect = DROPEFFECT_NONE;
    if (!m_grid)
        return S_OK;
    m_grid->HighlightDropCell(-1, -1);
    std::vector<unsigned char> bytes = ReadText(data);
    CPoint client(pt.x, pt.y);
    m_grid->ScreenToClient(&client);
    if (m_grid->DropBlock(bytes.data(), bytes.size(), client) != DROPEFFECT_NONE)
        *effect = ChooseEffect(keys, allowed);
    m_hasText = false;
    return S_OK;
}
