#pragma once
// A pane or page of a module panel made from a dialog template. It is a child window, not
// a dialog the operator moves through: keys go to its controls as they are (Enter on the tree
// searches, it does not press a default button), and nothing ends it but its owner. Its
// background and static texts stand on the skin's window pattern, as the panes around it do.
#include "platform/mfc/afxwin.h"

class PaneDialog : public CDialog {
public:
    explicit PaneDialog(UINT templateId);

protected:
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CBrush m_background;
};
