#pragma once
// A small OLE drag source: global-memory data offered under clipboard formats and dragged
// with DoDragDrop over Wine's OLE. The caller must have initialised OLE (OleInitialize) on
// the UI thread. UI thread only.
#include <windows.h>
#include <ole2.h>

#include <vector>

typedef DWORD DROPEFFECT;

class COleDataSource {
public:
    COleDataSource() = default;
    ~COleDataSource();
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // Offers `data` (TYMED_HGLOBAL) under `format`; the source owns it from now on and frees
    // it when it is destroyed. A second block for the same format replaces the first.
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL data);

    // Runs the drag until the left button is released (drop) or Escape is pressed (cancel);
    // returns the effect the drop target chose, DROPEFFECT_NONE when cancelled or failed.
    DROPEFFECT DoDragDrop(DWORD allowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE);

    // The data object itself (one reference, the caller releases it).
    IDataObject* GetDataObject();

    // A moveable, zero-filled global block holding a copy of the bytes; null when out of memory.
    static HGLOBAL GlobalFromBytes(const void* bytes, size_t size);

private:
    struct Entry {
        CLIPFORMAT format;
        HGLOBAL data;
    };
    class DataObject;
    class DropSource;
    std::vector<Entry> m_entries;
    DataObject* m_object = nullptr;    // COM reference, made on first use
};
