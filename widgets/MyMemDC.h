#pragma once
// Double buffer of one paint: drawing goes into a memory bitmap the size of the rectangle,
// copied to the target in one blit when the object goes away. Over a printing DC it draws
// straight to the target and releases nothing of it. Draw in the target's coordinates with
// a rectangle whose origin is (0, 0) (a client rectangle): no origin shift is applied.
#include "platform/mfc/afxwin.h"

class CMyMemDC : public CDC {
public:
    // An empty or null rectangle stands for the target's clip box.
    explicit CMyMemDC(CDC* target, const RECT* rect = nullptr);
    ~CMyMemDC() override;
    CMyMemDC* operator->() { return this; }
    operator CMyMemDC*() { return this; }

private:
    CDC* m_target;
    CRect m_rect;
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    bool m_buffering;
};
