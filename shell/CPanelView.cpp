/*
 * Carries a view's commands to its family panel. The view's route supplies the base added to the
 * code and decides whether a layout code is offered to the view's own grid first. The -1 from
 * either sender covers both a code the grid took and a missing dispatcher.
 */
#include "shell/CPanelView.h"

#include <array>

#include "shell/PanelIds.h"

// False lets the caller go on to the dispatcher: the code maps to no layout, or the view has no
// grid.
bool CPanelView::OfferedToGrid(int code) {
    int layout = LayoutOfCommand(code);
    PanelGrid* grid = Grid();
    if (layout < 0 || !grid)
        return false;
    grid->SetLayout(layout);
    return true;
}

int CPanelView::SendCommand(int code, UINT_PTR payload, LPARAM param, viewMsgCB* reflector) {
    const PanelViewRoute& route = Route();
    if (route.gridFirst && OfferedToGrid(code))
        return -1;
    if (!m_dispatcher)
        return -1;
    return m_dispatcher->Send(route.sendBase + code, payload, param, reflector);
}

int CPanelView::SendPlainCommand(int code, UINT_PTR value, LPARAM param) {
    const PanelViewRoute& route = Route();
    if (route.plainGridFirst && OfferedToGrid(code))
        return -1;
    if (!m_dispatcher)
        return -1;
    return m_dispatcher->SendPlain(route.plainBase + code, value, param);
}

CWnd* CPanelViewGrid::GetGridWnd() {
    // The TV wall's grid carries a header strip of its own and is not handed out.
    if (Kind() == PanelViewKind::TVWall_MAIN)
        return nullptr;
    return GetWnd();
}

void CPanelViewGrid::SelectNextWindow() {
    if (m_grid && Kind() == PanelViewKind::SPYL_MAIN)
        m_grid->SelectNextCell();
}

// Without a grid the answer is the window count of layout 0, and *layout gets 0.
int CPanelViewGrid::GetWindowCount(int* layout) {
    int current = m_grid ? m_grid->GetLayout() : 0;
    if (layout)
        *layout = current;
    return WindowCountOfLayout(current);
}

int SendCommandBarCommand(CPanelView* view, int command) {
    if (!view)
        return -1;
    if (!CommandBarWantsBuffer(command))
        return view->SendCommand(command, 0, 0, nullptr);
    // Zero-filled and on the stack, so its address is dead once this function returns.
    std::array<char, kCommandBarBufferBytes> buffer{};
    return view->SendCommand(command, reinterpret_cast<UINT_PTR>(buffer.data()), 0, nullptr);
}
