#pragma once
// The time ruler pane below a recording grid (template 385): the bottom view of recording
// playback, media management and business management. It shows the context of one window.
// UI thread only.
#include "platform/mfc/afxwin.h"
#include "widgets/PaneDialog.h"
#include "widgets/plixTimeRuler.h"

class TimeRulerPane : public PaneDialog {
public:
    TimeRulerPane();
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
