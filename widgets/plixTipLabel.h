#pragma once
// The small tip window of the report list: a static with a text, face-coloured, black text
// centred on one line. It never erases (the paint covers the whole client).
#include "platform/Afx.h"
#include "platform/mfc/afxwin.h"

class plixTipLabel : public CStatic {
public:
    plixTipLabel();
    void SetTipText(const CString& text);
    const CString& GetTipText() const { return m_text; }
    void SetTipFont(const LOGFONTW& lf);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    CString m_text;
    CFont m_font;
    COLORREF m_face;
};
