#include "modules/playback/PlaybackRulerPane.h"

#include "modules/playback/PlaybackPanel.h"
#include "resources/playback_res.h"

BEGIN_MESSAGE_MAP(PlaybackRulerPane, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

PlaybackRulerPane::PlaybackRulerPane() : PaneDialog(IDD_PLAYBACK_BOTTOM) {}

BOOL PlaybackRulerPane::CreatePane(CWnd* parent) {
    if (!Create(IDD_PLAYBACK_BOTTOM, parent)) return FALSE;
    HWND stat = ::GetDlgItem(m_hWnd, IDC_PLAYBACK_RULER);
    return stat && m_ruler.SubclassWindow(stat);
}

void PlaybackRulerPane::Show(timeRulerContext* context) {
    if (!context) {
        m_ruler.Reset();
        m_shown = nullptr;
        return;
    }
    if (context != m_shown) {
        m_ruler.SetContext(context);
        m_shown = context;
    }
}

void PlaybackRulerPane::OnSize(UINT, int cx, int cy) {
    if (m_ruler.m_hWnd) m_ruler.MoveWindow(0, 0, cx, cy);
}
std::unique_ptr<RecordRulerContext> PanelRulerContext(PlaybackPanel& panel, RecordBinding* binding,
                                                      viewMsgCB* reflector) {
    RulerCommands commands;
    commands.open = [&panel, binding, reflector](int offset) {
        return panel.Command(kCmdOpenAt, reinterpret_cast<UINT_PTR>(binding), offset, reflector);
    };
    commands.seek = [&panel, binding](int offset) {
        return panel.Command(kCmdSeek, reinterpret_cast<UINT_PTR>(binding), offset);
    };
    return std::make_unique<RecordRulerContext>(binding, commands);
}
