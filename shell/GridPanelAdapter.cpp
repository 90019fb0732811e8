/*
 * Answers pane lookups from the owned grid; no cell at the focus, or no view in it, gives null.
 */
#include "shell/GridPanelAdapter.h"

#include "video/plixVideoView.h"

CWnd* GridPanelAdapter::GetVideoView(int window) { return m_grid->GetViewByIndex(window); }

void* GridPanelAdapter::GetSelectedItem() {
    CGridCell* cell = m_grid->Cell(m_grid->FocusRow(), m_grid->FocusColumn());
    return cell && cell->view ? cell->view->GetAVPlayer() : nullptr;
}
