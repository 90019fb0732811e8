/*
 * The constructor chooses between a memory bitmap and the target's own handles, and m_buffering
 * makes the destructor undo the matching choice. The target must outlive the object, since the
 * copy is made at destruction.
 */
#include "widgets/MyMemDC.h"

CMyMemDC::CMyMemDC(CDC* target, const RECT* rect) : m_target(target), m_buffering(!target->IsPrinting()) {
    if (rect && !CRect(rect).IsRectEmpty()) m_rect = *rect;
    else target->GetClipBox(&m_rect);
    if (!m_buffering) {
        m_hDC = target->m_hDC;
        m_hAttribDC = target->m_hAttribDC;
        m_printing = true;
        return;
    }
    CreateCompatibleDC(target);
    // Made from the target, because a new memory DC holds a 1-bit bitmap and would yield a
    // monochrome one.
    m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
    CRgn clip;
    clip.CreateRectRgnIndirect(&m_rect);
    SelectClipRgn(&clip);
    clip.DeleteObject();
    m_oldBitmap = SelectObject(&m_bitmap);
}

CMyMemDC::~CMyMemDC() {
    if (!m_buffering) {
        m_hDC = m_hAttribDC = nullptr;   // borrowed from the target
        return;
    }
    m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                     SRCCOPY);
    if (m_oldBitmap) ::SelectObject(m_hDC, m_oldBitmap->m_hObject);   // then m_bitmap and the DC go
}
