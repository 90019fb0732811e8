#pragma once
// Base of the child dialogs that panes embed (left tab pages, the right pane and its pages):
// the skin's window pattern behind the dialog and its transparent statics, Enter and Esc kept
// from closing the page, and the window destroyed with the object. A page whose members wrap
// child windows destroys its window in its own destructor, while they still exist. UI thread only.
#include "platform/mfc/afxwin.h"

class SkinnedPage : public CDialogEx {
public:
    explicit SkinnedPage(UINT templateId);
    ~SkinnedPage() override;

    // Creates the page from its template as a child of parent.
    BOOL CreatePage(CWnd* parent);

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnOK() override {}
    void OnCancel() override {}
    // Every child gets the skin's normal font.
    void UseSkinFont();

    CBrush m_background;
};
