// The module panels built into the program, by module index. A null entry is a module that
// cannot be opened (its bar button and shortcut answer -1); a built module's entry becomes
// CreateModulePanel<ItsPanel>.
#include "program/ModulePanels.h"

#include <iterator>

#include "common/TextConvert.h"
#include "modules/management/CTVWallPanel.h"
#include "modules/management/DdbgReport.h"
#include "modules/management/JbglDialogs.h"
#include "modules/management/JbglPanel.h"
#include "modules/management/MapPanel.h"
#include "modules/management/RzglModule.h"
#include "modules/management/YwglPanel.h"
#include "modules/playback/PlaybackPanel.h"
#include "modules/preview/CSPYLPanel.h"
#include "modules/preview/SpylLeftPages.h"
#include "modules/preview/SpylRightPane.h"
#include "modules/preview/talk/SpylTalkCalls.h"
#include "shell/CChannelFindDlg.h"
#include "shell/MainFrameHost.h"

namespace {

const ModulePanelFactory kModulePanels[] = {
    nullptr,   // 0 主页: none
    CreateModulePanel<CSPYLPanel>,   // 1 视频浏览
    CreateModulePanel<CLXHFPanel>,   // 2 录像回放
    CreateModulePanel<CJBGLPanel>,   // 3 告警管理
    CreateRZGLModule,   // 4 日志管理
    CreateModulePanel<CMapPanel>,   // 5 电子地图
    CreateModulePanel<CMTGLPanel>,   // 6 媒体管理
    CreateModulePanel<CYWGLPanel>,   // 7 业务管理
    nullptr,   // 8 动态抓帧: none
    CreateModulePanel<CTVWallPanel>,   // 9 电视墙
    nullptr,   // 10 预案管理: none
    nullptr,   // 11 配置管理: none
    CreateModulePanel<CDDBGPanel>,  // 12 督导报告
};
static_assert(std::size(kModulePanels) == kModuleCount, "one entry per module");

}  // namespace

void InstallModulePanels() {
    for (int i = 0; i < kModuleCount; ++i) SetModulePanelFactory(i, kModulePanels[i]);
    RegisterSpylRightPane();
    // Video browsing's phone calls and text chat.
    RegisterSpylTalk();
    // The video browsing pages of its left tab panel.
    RegisterSpylLeftPages();
    // The channel search page of every left tab panel that has one.
    RegisterChannelFindPage();
    // The map's "告警" opens the alarm module's device alarm dialog.
    SetDeviceAlarmOpener([](CWnd* owner, const CString& deviceNum) {
        CDeviceAlarmDlg dialog(WideToAnsi(deviceNum.GetString()), owner);
        dialog.DoModal();
    });
}
