// What a big-screen window's recording or picture came to, told to the operator when the
// panel's dispatcher hands the record back.
#include "modules/management/CTVWallPanel.h"

#include <memory>

#include "common/RunLog.h"
#include "modules/management/TVWallIds.h"
#include "shell/PanelIds.h"
#include "video/CImageFocusDlg.h"
#include "widgets/MessageDlg.h"

void CTVWallPanel::OnWindowOutcome(PanelMessage* record) {
    std::unique_ptr<CString> text(reinterpret_cast<CString*>(record->spare));
    record->spare = 0;
    const int code = static_cast<int>(record->message) - static_cast<int>(MSG_TVWALL_BASE);
    const int window = static_cast<int>(record->param & 0xFFFF);
    PanelMessagePool::Release(record);
    DeviceInfo* device = window >= 0 && window < kPollWindows ? &m_playing[window] : nullptr;
    const CString said = text ? *text : CString();
    switch (code) {
    case kTvOutcomeRecordOn:
        // The TV wall's box carries the error icon, unlike playback's for the same text.
        ShowMessageDlg(L"前端录像启动OK", said, true);
        if (m_pollReflector && device) m_pollReflector->OnCommandResult(kTvCmdPolling, device, kReflectRecording);
        break;
    case kTvOutcomeRecordOff:
        ShowMessageDlg(L"前端录像停止OK", L"", false);
        if (m_pollReflector && device)
            m_pollReflector->OnCommandResult(kTvCmdPolling, device, kReflectRecordStopped);
        break;
    case kTvOutcomeSnapshot:
    case kTvOutcomeStill:
        // Our own viewer: no command line carries the path. The snapshot fills the screen.
        if (CImageFocusDlg* viewer = said.IsEmpty() ? nullptr : CImageFocusDlg::ShowImageFocusDlg(said, this)) {
            if (code == kTvOutcomeSnapshot) {
                MONITORINFO screen{};
                screen.cbSize = sizeof(screen);
                ::GetMonitorInfoW(::MonitorFromWindow(viewer->m_hWnd, MONITOR_DEFAULTTONEAREST), &screen);
                const RECT& r = screen.rcMonitor;
                ::SetWindowPos(viewer->m_hWnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                               SWP_SHOWWINDOW);
            }
        } else {
            WriteRunLog(L"电视墙：窗口%d 的图片无法显示 %s", window + 1, static_cast<LPCWSTR>(said));
        }
        break;
    default:
        break;
    }
}
