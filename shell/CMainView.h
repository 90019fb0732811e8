#pragma once
// The main frame's view: a tab panel whose pages are the open module panels. The frame adds
// and removes the pages; at the end the view destroys every page window. The panels belong to
// the frame's module entries: the view never deletes one. UI thread only.
#include <functional>

#include "shell/ViewCover.h"
#include "widgets/plixTabPanel.h"

class CMainView : public plixTabPanel {
    DECLARE_DYNAMIC(CMainView)
public:
    CMainView() = default;

    // Destroys every page window and forgets its panel; the tabs stay until the view goes.
    void DestroyPages();

    // Runs `change` (a module built, a page shown or hidden) while the screen keeps the view's
    // picture of before; then the view paints all of it and the screen shows it in one piece.
    // A switch inside a switch is part of the outer one.
    void SwitchWhole(const std::function<void()>& change);

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    ViewCover m_cover;
    int m_switching = 0;
};
