/*
 * Creates, replaces and destroys the list behind a CImageList. Both Create forms empty the object
 * first, because Attach refuses a second handle; a failed creation leaves it empty.
 */
#include "platform/mfc/ImageList.h"

#include "platform/mfc/TempMap.h"
#include "platform/mfc/Wnd.h"

IMPLEMENT_DYNAMIC(CImageList, CObject)

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    DeleteImageList();
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
    DeleteImageList();
    return Attach(ImageList_LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(bitmapId), cx, grow, mask,
                                       IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    // Detach clears the member, so a second call returns FALSE instead of destroying twice.
    return ImageList_Destroy(Detach());
}

HIMAGELIST CImageList::GetSafeHandle() const {
    const CImageList* self = this;
    // The empty asm hides where self came from, so the optimiser keeps the null test.
    asm("" : "+r"(self));
    return self ? self->m_hImageList : nullptr;
}

CImageList* CImageList::FromHandle(HIMAGELIST h) { return AfxTempMap<CImageList, HIMAGELIST>::Get(h); }
