/*
 * Holds a constant table with one row per left panel, and the rule that turns a panel and its
 * current page into a refresh action. A panel looks its row up once by kind and keeps the
 * reference; when refresh is pressed it passes that row back with the current page's entry. The
 * page flags in the row then decide what is reloaded.
 */
#include "shell/LeftPanelPages.h"

#include "shell/PanelIds.h"

namespace {

using Id = LeftPageId;

// id, template, title, account role, device page, account page, download list
const LeftPanelLayout kPanels[] = {
    {LeftPanelKind::SPYL,
     {{Id::SPYL_Equipment, 101, L"设  备", false, true, false, false},
      {Id::SPYL_Account, 420, L"移动用户", true, false, true, false},
      {Id::SPYL_ClassPlan, 443, L"课程计划", false, false, false, false}},
     1, 4120, true, L"刷新当前视图数据", RefreshScope::DevicePage, 0, 0, true},
    {LeftPanelKind::LXHF,
     {{Id::LXHF_Equipment, 132, L"设  备", false, true, false, false},
      {Id::LXHF_DownList, 133, L"下载列表", false, false, false, true}},
     2, 4220, true, L"刷新当前视图数据", RefreshScope::DevicePage, MSG_LXHF_DOWNLIST_ADD, MSG_LXHF_DOWNLIST_TEXT,
     true},
    {LeftPanelKind::MTGL,
     {{Id::MTGL_Equipment, 132, L"用  户", false, true, false, false},
      {Id::MTGL_DownList, 133, L"下载列表", false, false, false, true}},
     -1, 4220, false, L"刷新当前视图数据", RefreshScope::DevicePage, MSG_MTGL_DOWNLIST_ADD, MSG_MTGL_DOWNLIST_TEXT,
     true},
    {LeftPanelKind::TVWall,
     {{Id::TVWall_Decoder, 399, L"编 码 器", false, false, false, false},
      {Id::TVWall_Equipment, 370, L"设  备", false, true, false, false},
      {Id::TVWall_Draft, 371, L"方案列表", false, false, false, false}},
     0, 4220, true, L"刷新设备", RefreshScope::AnyPage, 0, 0, false},
    {LeftPanelKind::Map,
     {{Id::Map_Equipment, 405, L"所有设备", false, true, false, false},
      {Id::Map_AlarmEqpt, 405, L"报警设备", false, false, false, false}},
     5, 4220, true, L"刷新设备", RefreshScope::AnyPage, 0, 0, false},
    {LeftPanelKind::JBGL,
     {{Id::JBGL_Equipment, 410, L"设  备", false, true, false, false}},
     3, 4420, true, L"刷新设备", RefreshScope::AnyPage, 0, 0, true},
    {LeftPanelKind::YWGL,
     {{Id::YWGL_Equipment, 423, L"设  备", false, true, false, false}},
     -1, 0, false, L"", RefreshScope::DevicePage, 0, 0, true},
};

}  // namespace

const LeftPanelLayout& LeftPanelLayoutOf(LeftPanelKind kind) {
    for (const LeftPanelLayout& p : kPanels)
        if (p.kind == kind)
            return p;
    // A kind without a row falls back to the first one, SPYL, so the caller can keep the reference
    // without a check.
    return kPanels[0];
}

RefreshAction RefreshActionFor(const LeftPanelLayout& panel, const LeftPageEntry* current) {
    // No tool bar means no refresh, whatever the page: YWGL gets None even on its device page.
    if (panel.toolBarId == 0)
        return RefreshAction::None;
    // Tested before the page, so a null entry or a page without flags still reloads the tree:
    // TVWall on its Draft page gives DeviceTree.
    if (panel.refreshScope == RefreshScope::AnyPage)
        return RefreshAction::DeviceTree;
    // Null stands for no current page or the channel search page.
    if (!current)
        return RefreshAction::None;
    if (current->devicePage)
        return RefreshAction::DeviceTree;
    if (current->accountPage)
        return RefreshAction::TalkInfo;
    return RefreshAction::None;
}
