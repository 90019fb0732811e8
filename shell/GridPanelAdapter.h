#pragma once
// The views' PanelGrid over the video grid window: a MAIN view adopts one of these around its
// family's plixGridWnd (or a module's subclass of it), which it then owns.
#include <memory>

#include "shell/CPanelView.h"
#include "video/plixGridWnd.h"

class GridPanelAdapter : public PanelGrid {
public:
    explicit GridPanelAdapter(std::unique_ptr<plixGridWnd> grid) : m_grid(std::move(grid)) {}
    CWnd* GridWindow() override { return m_grid.get(); }
    int SetLayout(int layout) override { return m_grid->SetLayout(layout); }
    int GetLayout() const override { return m_grid->Layout(); }
    // The record bound to the pane of the focused cell (a PaneRecord), or null when the focus
    // lies outside the current layout or the pane shows nothing.
    void* GetSelectedItem() override;
    CWnd* GetVideoView(int window) override;
    void SelectNextCell() override { m_grid->SelectNextCell(); }
    plixGridWnd& Grid() { return *m_grid; }

private:
    std::unique_ptr<plixGridWnd> m_grid;
};
