#pragma once
// The views a module panel is built from, one per screen position. A view is not a window: it
// creates its position's window, hands it out, and carries commands from that window to its
// family panel through the panel's dispatcher (family base + code). Owned by the family panel;
// UI thread only.
#include <memory>

#include "platform/mfc/afxwin.h"
#include "shell/PanelMessage.h"
#include "shell/PanelRouting.h"

// Through it a panel reports a command's outcome back to the pane that sent it.
class viewMsgCB {
public:
    virtual ~viewMsgCB() = default;
    virtual void SetItemText(int, void*, LPCWSTR) {}
    virtual void OnCommandResult(int, void*, int) {}
    static void Release(viewMsgCB* reflector) { delete reflector; }
};

// What the views need of a family's video grid. The grid window implements it (an adapter
// over plixGridWnd); tests put in a grid of their own.
class PanelGrid {
public:
    virtual ~PanelGrid() = default;
    virtual CWnd* GridWindow() = 0;
    // 0-8 the grids, 9 and 10 the pop-outs.
    virtual int SetLayout(int layout) = 0;
    virtual int GetLayout() const = 0;
    // The data item bound to the focused cell inside the layout; null when none.
    virtual void* GetSelectedItem() = 0;
    virtual CWnd* GetVideoView(int window) = 0;
    virtual void SelectNextCell() = 0;
};

class CPanelView {
public:
    explicit CPanelView(PanelViewKind kind) : m_kind(kind) {}
    virtual ~CPanelView() = default;
    CPanelView(const CPanelView&) = delete;
    CPanelView& operator=(const CPanelView&) = delete;

    virtual CWnd* GetWnd() = 0;
    virtual void* GetSelectedVideo() { return nullptr; }
    virtual CWnd* GetVideoView(int) { return nullptr; }
    virtual CWnd* GetGridWnd() { return nullptr; }
    virtual void SelectNextWindow() {}
    virtual void RefreshFromApp() {}
    virtual int GetWindowCount(int*) { return 1; }
    // Sends base + code to the panel (a grid view first offers layout codes 2-12 to its grid,
    // answering -1 when the grid took it). -1 without a dispatcher.
    virtual int SendCommand(int code, UINT_PTR payload, LPARAM param, viewMsgCB* reflector);
    virtual int SendPlainCommand(int code, UINT_PTR value, LPARAM param);
    virtual int OnViewRequest(INT_PTR, INT_PTR, INT_PTR, INT_PTR) { return 0; }
    int GetPosition() const { return static_cast<int>(Route().position); }

    PanelViewKind Kind() const { return m_kind; }
    const PanelViewRoute& Route() const { return RouteOf(m_kind); }
    void SetDispatcher(PanelMessageDispatcher* dispatcher) { m_dispatcher = dispatcher; }
    PanelMessageDispatcher* Dispatcher() const { return m_dispatcher; }
    // The family panel the view belongs to, set before the view is created so that the page
    // factories its creation runs are handed their panel; null when the panel gave none.
    void SetOwnerPanel(CWnd* panel) { m_ownerPanel = panel; }
    CWnd* OwnerPanel() const { return m_ownerPanel; }

protected:
    // The view's grid when it has one; layout codes go there first.
    virtual PanelGrid* Grid() { return nullptr; }

private:
    bool OfferedToGrid(int code);

    PanelViewKind m_kind;
    PanelMessageDispatcher* m_dispatcher = nullptr;   // the family panel's
    CWnd* m_ownerPanel = nullptr;                     // the family panel, which owns the view
};

// A view whose position window is a pane the view owns (dialogs, pages, command bars). The
// modules build their panes and hand them over with Adopt.
class CPanelViewPane : public CPanelView {
public:
    using CPanelView::CPanelView;
    CWnd* GetWnd() override { return m_window.get(); }
    void Adopt(std::unique_ptr<CWnd> window) { m_window = std::move(window); }

private:
    std::unique_ptr<CWnd> m_window;
};

// A MAIN view holding its family's grid.
class CPanelViewGrid : public CPanelView {
public:
    using CPanelView::CPanelView;
    CWnd* GetWnd() override { return m_grid ? m_grid->GridWindow() : nullptr; }
    void* GetSelectedVideo() override { return m_grid ? m_grid->GetSelectedItem() : nullptr; }
    CWnd* GetVideoView(int window) override { return m_grid ? m_grid->GetVideoView(window) : nullptr; }
    CWnd* GetGridWnd() override;
    void SelectNextWindow() override;
    // Writes the grid's layout to *layout and answers its window count.
    int GetWindowCount(int* layout) override;
    void AdoptGrid(std::unique_ptr<PanelGrid> grid) { m_grid = std::move(grid); }

protected:
    PanelGrid* Grid() override { return m_grid.get(); }

private:
    std::unique_ptr<PanelGrid> m_grid;
};

// The views of each family whose window is a pane or a grid. LEFT views are in
// shell/CPanelView_Left.h. A module builds its pane or grid and hands it to its view.
class CPanelView_SPYL_TOP : public CPanelViewPane {
public:
    CPanelView_SPYL_TOP() : CPanelViewPane(PanelViewKind::SPYL_TOP) {}
};
class CPanelView_SPYL_MAIN : public CPanelViewGrid {
public:
    CPanelView_SPYL_MAIN() : CPanelViewGrid(PanelViewKind::SPYL_MAIN) {}
};
class CPanelView_SPYL_RIGHT : public CPanelViewPane {
public:
    CPanelView_SPYL_RIGHT() : CPanelViewPane(PanelViewKind::SPYL_RIGHT) {}
};
class CPanelView_SPYL_BOTTOM : public CPanelViewPane {
public:
    CPanelView_SPYL_BOTTOM() : CPanelViewPane(PanelViewKind::SPYL_BOTTOM) {}
};
class CPanelView_LXHF_TOP : public CPanelViewPane {
public:
    CPanelView_LXHF_TOP() : CPanelViewPane(PanelViewKind::LXHF_TOP) {}
};
class CPanelView_LXHF_MAIN : public CPanelViewGrid {
public:
    CPanelView_LXHF_MAIN() : CPanelViewGrid(PanelViewKind::LXHF_MAIN) {}
};
class CPanelView_LXHF_RIGHT : public CPanelViewPane {
public:
    CPanelView_LXHF_RIGHT() : CPanelViewPane(PanelViewKind::LXHF_RIGHT) {}
};
class CPanelView_LXHF_BOTTOM : public CPanelViewPane {
public:
    CPanelView_LXHF_BOTTOM() : CPanelViewPane(PanelViewKind::LXHF_BOTTOM) {}
};
class CPanelView_MTGL_TOP : public CPanelViewPane {
public:
    CPanelView_MTGL_TOP() : CPanelViewPane(PanelViewKind::MTGL_TOP) {}
};
class CPanelView_MTGL_MAIN : public CPanelViewGrid {
public:
    CPanelView_MTGL_MAIN() : CPanelViewGrid(PanelViewKind::MTGL_MAIN) {}
};
class CPanelView_MTGL_RIGHT : public CPanelViewPane {
public:
    CPanelView_MTGL_RIGHT() : CPanelViewPane(PanelViewKind::MTGL_RIGHT) {}
};
class CPanelView_MTGL_BOTTOM : public CPanelViewPane {
public:
    CPanelView_MTGL_BOTTOM() : CPanelViewPane(PanelViewKind::MTGL_BOTTOM) {}
};
class CPanelView_TVWall_TOP : public CPanelViewPane {
public:
    CPanelView_TVWall_TOP() : CPanelViewPane(PanelViewKind::TVWall_TOP) {}
};
class CPanelView_TVWall_MAIN : public CPanelViewGrid {
public:
    CPanelView_TVWall_MAIN() : CPanelViewGrid(PanelViewKind::TVWall_MAIN) {}
};
class CPanelView_TVWall_RIGHT : public CPanelViewPane {
public:
    CPanelView_TVWall_RIGHT() : CPanelViewPane(PanelViewKind::TVWall_RIGHT) {}
};
class CPanelView_MAP_MAIN : public CPanelViewPane {
public:
    CPanelView_MAP_MAIN() : CPanelViewPane(PanelViewKind::MAP_MAIN) {}
};
class CPanelView_JBGL_TOP : public CPanelViewPane {
public:
    CPanelView_JBGL_TOP() : CPanelViewPane(PanelViewKind::JBGL_TOP) {}
};
class CPanelView_JBGL_MAIN : public CPanelViewPane {
public:
    CPanelView_JBGL_MAIN() : CPanelViewPane(PanelViewKind::JBGL_MAIN) {}
};
class CPanelView_JBGL_Right : public CPanelViewPane {
public:
    CPanelView_JBGL_Right() : CPanelViewPane(PanelViewKind::JBGL_Right) {}
};
class CPanelView_YWGL_MAIN : public CPanelViewGrid {
public:
    CPanelView_YWGL_MAIN() : CPanelViewGrid(PanelViewKind::YWGL_MAIN) {}
};
class CPanelView_YWGL_RIGHT : public CPanelViewPane {
public:
    CPanelView_YWGL_RIGHT() : CPanelViewPane(PanelViewKind::YWGL_RIGHT) {}
};
class CPanelView_DDBG_TOP : public CPanelViewPane {
public:
    CPanelView_DDBG_TOP() : CPanelViewPane(PanelViewKind::DDBG_TOP) {}
};
class CPanelView_DDBG_MAIN : public CPanelViewPane {
public:
    CPanelView_DDBG_MAIN() : CPanelViewPane(PanelViewKind::DDBG_MAIN) {}
};

// What a command bar's host callback does with a pressed command: commands that want a buffer
// get a 1024-byte one for the synchronous send (the handler copies what it keeps).
int SendCommandBarCommand(CPanelView* view, int command);
