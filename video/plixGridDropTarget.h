#pragma once
// The grid's OLE drop target: highlights the cell under a drag, chooses copy (Control) or
// move, and hands a dropped CF_TEXT block to the grid. Reference-counted; the grid holds one
// reference from registration until it revokes it. UI thread only.
#include <windows.h>
#include <ole2.h>

class plixGridWnd;

class plixGridDropTarget : public IDropTarget {
public:
    explicit plixGridDropTarget(plixGridWnd* grid) : m_grid(grid) {}
    // Registers with the grid's window; false (logged) when OLE refuses.
    bool Register();
    void Revoke();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;

private:
    virtual ~plixGridDropTarget() = default;
    DWORD Hover(DWORD keys, POINTL pt, DWORD allowed);

    LONG m_refs = 1;
    plixGridWnd* m_grid;          // cleared by Revoke
    bool m_hasText = false;
    bool m_registered = false;
};
