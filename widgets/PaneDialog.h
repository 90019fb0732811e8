#pragma once
// A pane or page of a module panel made from a dialog template. It is a child window, not
// a dialog the operator moves through: keys go to its controls as they are (Enter on the tree
// searches, it does not press a default button), and nothing ends it but its owner.
#include "platform/mfc/afxwin.h"

class PaneDialog : public CDialog {
public:
    explicit PaneDialog(UINT templateId) : CDialog(templateId, nullptr) {}

protected:
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
    void OnOK() override {}
    void OnCancel() override {}
};
