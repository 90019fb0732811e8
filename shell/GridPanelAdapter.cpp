#include "shell/GridPanelAdapter.h"

#include "video/plixVideoView.h"

CWnd* GridPanelAdapter::GetVideoView(int window) { return m_grid->GetViewByIndex(window); }
