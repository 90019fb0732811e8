#pragma once
// Small floating label that names what is under the mouse (caption buttons, camera pad
// buttons): a child window with a thin frame, shown and moved by its owner.
#include "platform/mfc/afxwin.h"

class HoverTip : public CStatic {
public:
    // Hidden child of parent with the parent's font, sized widthPx x heightPx.
    BOOL Create(CWnd* parent, CFont* font, int widthPx, int heightPx);
    // Shows text with its top-left corner at pt (parent coordinates).
    void ShowAt(LPCWSTR text, CPoint pt);
    void Hide();

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
