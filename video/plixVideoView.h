#pragma once
// One pane of the video grid: the window a player draws into (players keep only its handle).
// It shows a loading animation while a stream opens and the last picture after it stops,
// and turns presses into PTZ requests (WM_NOTIFY GRID_NM_PTZ to the grid's owner) when the
// owner switches PTZ mode on. Other mouse and key events go to its grid. The grid owns its
// panes; a module binds its record (borrowed) and hears through the unbind callback before
// the pane is destroyed. UI thread only.
#include "platform/mfc/afxwin.h"
#include "platform/mfc/ToolTipCtrl.h"
#include "video/PaneZones.h"

#include <functional>
#include <memory>
#include <vector>

class plixGridWnd;
class PaneRecord;
class CPictureEx;

class plixVideoView : public CWnd {
public:
    using UnbindCallback = std::function<void(plixVideoView* view, PaneRecord* record)>;

    plixVideoView();
    ~plixVideoView() override;

    BOOL Create(LPCWSTR title, plixGridWnd* grid, UINT id);
    void SetCaption(LPCWSTR text);
    void SetVideoNames(LPCWSTR first, LPCWSTR second, int mask);
    void RefreshTitle();
    // Binds the module's record (null unbinds) with the tooltip text of the stream.
    void SetAVPlayer(PaneRecord* record, LPCWSTR tooltip);
    // Whether the pane's tip may show: only while the pointer is in the centre zone.
    bool TipActive() const { return m_tipActive; }
    PaneRecord* GetAVPlayer() const { return m_record; }
    void SetSecondBinding(int value) { m_secondBinding = value; }
    int GetSecondBinding() const { return m_secondBinding; }
    void SetPtzMode(bool on) { m_ptzMode = on; }
    bool PtzMode() const { return m_ptzMode; }
    void SetUnbindCallback(UnbindCallback callback) { m_unbind = std::move(callback); }
    // Shows the loading animation (path null: "skin\loading.gif") or hides it.
    bool ShowLoadingGif(bool show, LPCWSTR gifPath = nullptr);
    void SetDropText(const CString& text) { m_dropText = text; }
    // A packed DIB drawn centred at its own size over the picture (empty: none).
    void SetCentredPicture(std::vector<BYTE> packedDib);

    const CString& DefaultTitle() const { return m_defaultTitle; }
    const CString& DropText() const { return m_dropText; }
    const CString& Caption() const { return m_caption; }
    const CString& FirstName() const { return m_firstName; }
    const CString& SecondName() const { return m_secondName; }
    const CString& TooltipText() const { return m_tipText; }
    const video::PaneZoneSet& Zones() const { return m_zones; }
    bool HasLastPicture() const { return m_lastPicture != nullptr; }
    bool LoadingShown() const;
    // The picture the pane shows (a module's GIF or the loading animation); null when hidden.
    CPictureEx* ShownPicture() const;
    plixGridWnd* Grid() const { return m_grid; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT flags, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT flags, CPoint pt);
    afx_msg void OnLButtonUp(UINT flags, CPoint pt);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg LRESULT OnPlayerNotify(WPARAM wp, LPARAM lp);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    bool PtzActive() const { return m_record && m_ptzMode; }
    void SendPtz(unsigned value);
    void ToGrid(UINT message, UINT flags, CPoint pt);
    void SetTip(const CString& text);
    void MakeTip();
    void CaptureLastPicture();
    void DropLastPicture();
    HCURSOR ZoneCursor(int zone) const;

    plixGridWnd* m_grid = nullptr;                 // the parent grid, which owns this pane
    std::unique_ptr<CPictureEx> m_loading;
    CRect m_loadingBox;
    CToolTipCtrl m_tooltip;                        // made at the pointer's first move
    CString m_tipText;
    CString m_defaultTitle;
    CString m_dropText;
    CString m_caption;
    CString m_firstName;
    CString m_secondName;
    video::PaneZoneSet m_zones{};
    int m_zone = video::kZoneNone;
    bool m_tipActive = false;
    int m_pressSpeed = 0;
    bool m_firstMove = true;
    PaneRecord* m_record = nullptr;                // the module's, borrowed
    int m_secondBinding = 0;
    bool m_ptzMode = false;
    UnbindCallback m_unbind;
    HBITMAP m_lastPicture = nullptr;               // owned
    std::vector<BYTE> m_centred;
};
