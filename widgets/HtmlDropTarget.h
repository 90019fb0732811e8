#pragma once
// The web view's OLE drop target: reads what a drag carries (files and text) and hands each
// step to the view (CVrnHtmlView), which passes it on to the page or handles it itself.
// Reference-counted; the view holds one reference from registration until it revokes it.
// UI thread only.
#include <windows.h>
#include <ole2.h>

#include <vector>

#include "platform/CString.h"

// What a drag over a web view carries.
struct HtmlDrag {
    std::vector<CString> files;   // full paths of dropped files (CF_HDROP)
    CString text;                 // CF_UNICODETEXT or CF_TEXT
    bool Empty() const { return files.empty() && text.IsEmpty(); }
};

class HtmlDropSink {
public:
    // client: the pointer in the view's client coordinates; allowed: the effects the source
    // offers. The answer is the drop effect (kept within allowed by the target).
    virtual DWORD OnHtmlDragOver(const HtmlDrag& drag, POINT client, DWORD keys, DWORD allowed, bool entering) = 0;
    virtual void OnHtmlDragLeave() = 0;
    virtual DWORD OnHtmlDrop(const HtmlDrag& drag, POINT client, DWORD keys, DWORD allowed) = 0;

protected:
    ~HtmlDropSink() = default;
};

class HtmlDropTarget : public IDropTarget {
public:
    explicit HtmlDropTarget(HWND view, HtmlDropSink* sink) : m_view(view), m_sink(sink) {}
    // Registers with the view's window; false (logged) when OLE refuses.
    bool Register();
    void Revoke();
    // What a data object carries, read once per drag.
    static HtmlDrag Read(IDataObject* data);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;

private:
    virtual ~HtmlDropTarget() = default;
    POINT Client(POINTL pt) const;

    LONG m_refs = 1;
    HWND m_view;
    HtmlDropSink* m_sink;   // the view; cleared by Revoke
    HtmlDrag m_drag;        // what the drag under way carries
    bool m_registered = false;
};
