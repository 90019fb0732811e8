#pragma once
// The time ruler below the playback grid, and the ruler context that drives the panel.
// UI thread only.
#include <memory>

#include "modules/playback/PaneDialog.h"
#include "platform/mfc/afxwin.h"
#include "shell/CPanelView.h"
#include "video/RecordBinding.h"
#include "widgets/plixTimeRuler.h"

class PlaybackPanel;

// The bottom pane (template 385): the time ruler.
class PlaybackRulerPane : public PaneDialog {
public:
    PlaybackRulerPane();
    BOOL CreatePane(CWnd* parent);
    // Shows a window's context (null resets the ruler).
    void Show(timeRulerContext* context);
    void SetPlayTime(int64_t time) { m_ruler.SetPlayTime(time); }
    plixTimeRuler& Ruler() { return m_ruler; }

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    plixTimeRuler m_ruler;
    timeRulerContext* m_shown = nullptr;
};
// A ruler context whose picks open (command 23) and seek (command 33) the binding in panel.
std::unique_ptr<RecordRulerContext> PanelRulerContext(PlaybackPanel& panel, RecordBinding* binding,
                                                      viewMsgCB* reflector);
