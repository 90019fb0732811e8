#pragma once
// Double buffer for painting: draw into it as into the target DC; the picture reaches the
// target in one copy when it goes out of scope. Without memory for the bitmap it draws
// straight into the target.
#include "platform/mfc/afxwin.h"

class PaintBuffer : public CDC {
public:
    PaintBuffer(CDC* target, const CRect& rect);
    ~PaintBuffer() override;

private:
    CDC* m_target;
    CRect m_rect;
    CBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
    bool m_buffered = false;
};
