/*
 * Holds one image list handle and forwards drawing and editing calls to comctl32. Create or Attach
 * fills an empty object, and the destructor destroys whatever handle is still held. Lists that
 * belong to someone else are wrapped through FromHandle, whose temporary hooks set and clear the
 * member without the checks of Attach.
 */
#pragma once
// Image lists (comctl32) with MFC's names; the object owns its list unless Detached.
#include <windows.h>
#include <commctrl.h>
#include "platform/mfc/Gdi.h"

class CImageList : public CObject {
    DECLARE_DYNAMIC(CImageList)
public:
    HIMAGELIST m_hImageList = nullptr;

    CImageList() = default;
    ~CImageList() override { DeleteImageList(); }
    // A copy would hold the same handle and destroy it a second time.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // A strip from the bitmap resource `bitmapId`, cut into cx-wide images; mask colour
    // marks the transparent pixels (CLR_NONE for none).
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    // Refuses null and a second handle; after FALSE the caller still owns h.
    BOOL Attach(HIMAGELIST h) {
        if (!h || m_hImageList) return FALSE;
        m_hImageList = h;
        return TRUE;
    }
    HIMAGELIST Detach() { HIMAGELIST h = m_hImageList; m_hImageList = nullptr; return h; }
    BOOL DeleteImageList();
    HIMAGELIST GetSafeHandle() const;
    operator HIMAGELIST() const { return m_hImageList; }
    static CImageList* FromHandle(HIMAGELIST h);
    void AttachTemp(HIMAGELIST h) { m_hImageList = h; }
    // Must run before a temporary object is destroyed, or the destructor would destroy a list
    // owned elsewhere.
    void DetachTemp() { m_hImageList = nullptr; }

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    int Add(CBitmap* bm, COLORREF mask) { return ImageList_AddMasked(m_hImageList, (HBITMAP)bm->m_hObject, mask); }
    int Add(CBitmap* bm, CBitmap* mask) {
        return ImageList_Add(m_hImageList, (HBITMAP)bm->m_hObject, mask ? (HBITMAP)mask->m_hObject : nullptr);
    }
    int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
    // Index -1 appends instead of replacing. The list keeps its own copy, so the caller still
    // destroys the icon.
    int Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
    // Later images move down by one, so remove several from the highest index first; -1 removes
    // all.
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    // A new icon the caller owns (DestroyIcon).
    HICON ExtractIcon(int index) const { return ImageList_ExtractIcon(nullptr, m_hImageList, index); }
    BOOL Draw(CDC* dc, int index, POINT pt, UINT style) const {
        return ImageList_Draw(m_hImageList, index, dc->m_hDC, pt.x, pt.y, style);
    }
    BOOL DrawEx(CDC* dc, int index, POINT pt, SIZE size, COLORREF bk, COLORREF fg, UINT style) const {
        return ImageList_DrawEx(m_hImageList, index, dc->m_hDC, pt.x, pt.y, size.cx, size.cy, bk, fg, style);
    }
    COLORREF SetBkColor(COLORREF c) { return ImageList_SetBkColor(m_hImageList, c); }
    BOOL GetImageInfo(int index, IMAGEINFO* info) const { return ImageList_GetImageInfo(m_hImageList, index, info); }
    BOOL GetIconSize(int* cx, int* cy) const { return ImageList_GetIconSize(m_hImageList, cx, cy); }
};
