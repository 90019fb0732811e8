/*
 * Paints an embedded dialog with the skin's pattern by answering the colour messages Windows sends
 * before drawing. One brush, made in the constructor, serves the whole page.
 */
#include "shell/SkinnedPage.h"

#include "widgets/SkinTheme.h"

SkinnedPage::SkinnedPage(UINT templateId) : CDialogEx(templateId) {
    // The bitmap is read here, so the skin must be loaded before a page is constructed.
    m_background.CreatePatternBrush(SkinTheme.hbmWndBg);
}

SkinnedPage::~SkinnedPage() {
    // Done before m_background is destroyed, since the window paints with that brush.
    if (m_hWnd)
        DestroyWindow();
}

BOOL SkinnedPage::CreatePage(CWnd* parent) {
    return Create(m_nIDTemplate, parent);
}

void SkinnedPage::UseSkinFont() {
    CFont* font = CFont::FromHandle(SkinTheme.hFontNormal);
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        child->SetFont(font);
}

LRESULT SkinnedPage::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_CTLCOLORDLG:
        return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_background));
    case WM_CTLCOLORSTATIC:
        // A null brush means the skin has no answer, and default handling follows.
        if (HBRUSH brush = SkinStaticColor(reinterpret_cast<HDC>(wp), CTLCOLOR_STATIC, m_background))
            return reinterpret_cast<LRESULT>(brush);
        break;
    }
    return CDialogEx::WindowProc(message, wp, lp);
}
