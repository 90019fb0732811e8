#include "widgets/PaintBuffer.h"

PaintBuffer::PaintBuffer(CDC* target, const CRect& rect) : m_target(target), m_rect(rect) {
    // Wine: a bitmap compatible with a fresh memory DC is 1-bit; make it from the target.
    if (!m_rect.IsRectEmpty() && CreateCompatibleDC(target) &&
        m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height())) {
        m_oldBitmap = ::SelectObject(m_hDC, m_bitmap.GetSafeHandle());
        SetWindowOrg(m_rect.left, m_rect.top);
        m_buffered = true;
    } else {
        if (m_hDC) DeleteDC();
        Attach(target->m_hDC);
    }
}

PaintBuffer::~PaintBuffer() {
    if (!m_buffered) {
        Detach();
        return;
    }
    m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                     SRCCOPY);
    ::SelectObject(m_hDC, m_oldBitmap);
    DeleteDC();
}
