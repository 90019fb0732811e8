/*
 * Gives the shared grid window its tool bar buttons and settings for video browsing, and hands
 * tool bar commands to the owning view with the pane they concern. Pane text changes end up in the
 * grid cells, and the tool bar's items follow the pane's device before the bar is placed.
 */
#include "modules/preview/SPYLWndMain.h"

#include <iterator>

#include "api/Records_Device.h"
#include "modules/preview/SpylIds.h"
#include "shell/CPanelView.h"
#include "shell/PanelIds.h"
#include "video/plixVideoView.h"

namespace {

const GridToolButton kToolButtons[] = {
    {CMD_WATCH_STOP, L"关闭预览", L"skin\\grid-close.png", L"skin\\grid-close_on.png", false},
    {CMD_SPYL_MOUSE_PTZ, L"开启&关闭鼠标云台", L"skin\\grid-cloud.png", L"skin\\grid-cloud_on.png", false},
    {CMD_SPYL_SNAPSHOT, L"抓图", L"skin\\grid-cut.png", L"skin\\grid-cut_on.png", true},
    {CMD_SPYL_RECORD, L"录制开始或停止", L"skin\\grid-camera.png", L"skin\\grid-camera_on.png", true},
};

const GridToolSetup kSetup = {kToolButtons, std::size(kToolButtons), IDC_SPYL_GRID_TOOL, L"SPYLWndMain",
                              L"视频浏览显示弹出窗口", true, false, false, WS_CAPTION};

}  // namespace

SPYLWndMain::SPYLWndMain(CPanelView* view)
    : GridToolWnd(kSetup, [view](int command, UINT_PTR payload, plixVideoView* pane) {
          return view ? view->SendPlainCommand(command, payload, reinterpret_cast<LPARAM>(pane)) : -1;
      }) {}

void SPYLWndMain::OnViewTextChanged(plixVideoView* view) {
    CGridCell* cell = FindCellByView(view);
    // The window text is set even for a pane that sits in no cell.
    if (view->m_hWnd)
        view->SetWindowText(view->SecondName());
    if (!cell)
        return;
    cell->firstText = view->FirstName();
    cell->secondText = view->SecondName();
    // While another cell is maximised, the new texts are only stored.
    if (!IsOtherCellMaximised(cell))
        RedrawCell(cell->row, cell->column);
}

void SPYLWndMain::PlaceMiniTool(plixVideoView* pane, const DeviceInfo* device) {
    if (!Tool().m_hWnd || !pane || !pane->m_hWnd)
        return;
    bool phone = device && device->deviceType == DeviceInfo::kPhoneType;
    // A null device disables both items.
    Tool().EnableItem(CMD_SPYL_MOUSE_PTZ, device && device->isSupportPtz == 1);
    Tool().EnableItem(CMD_SPYL_RECORD, device && !phone);
    GridToolWnd::PlaceMiniTool(pane);
}
