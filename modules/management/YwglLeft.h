#pragma once
// CYWGLDlgLeft_Equipment: the business management module's device page. It shows the
// session's device tree with its phone users, following it as the playback tree does, which
// the search field searches by name; a click on a device shows that
// device's GIFs in the list pane; "GIF制作" or a double-click opens the GIF creation dialog,
// and a GIF made joins the device's list. The tree menu's "最近录像文件下载" opens the batch
// download of the device's recent recordings, which feeds the session's recording downloads
// (shown by recording playback's download list); its other entries have nothing to act on
// here and are shown greyed. UI thread only.
#include <memory>
#include <vector>

#include "api/Records_District.h"
#include "shell/CEquipmentTree.h"
#include "shell/CPanelView.h"
#include "shell/LeftPanelPages.h"
#include "shell/PageDeviceTree.h"
#include "widgets/plixDialog.h"

class CCreateGifDlg;

class CYWGLDlgLeft_Equipment : public plixDialog {
public:
    explicit CYWGLDlgLeft_Equipment(CPanelView* view);
    ~CYWGLDlgLeft_Equipment() override;

    BOOL Build(CWnd* parent);
    CEquipmentTree& Tree() { return m_tree; }
    // Shows these districts as a reload of the session's tree would.
    void FillTree(const std::vector<DistrictInfo>& districts) { m_pageTree.Show(districts); }
    // What a click on item does: a device's GIFs go to the list pane.
    void ShowDeviceOf(HTREEITEM item);
    void OpenGifDialog();
    // "最近录像文件下载": the batch download of the selected device's recent recordings.
    void OpenRecentDownloads();
    // Selects the next node after the selected one whose name holds the search field's text
    // (wrapping round); null when the text is empty or nothing holds it.
    HTREEITEM FindNext();
    // Enter in the search field finds.
    BOOL PreTranslateMessage(MSG* msg) override;
    // The folder new GIFs go to (".\cache\gif").
    static CString GifFolder();

    // The page's factory for its left tab panel; registered by the panel.
    static std::unique_ptr<CWnd> Make(CPanelView* view, CWnd* parent, const LeftPageEntry& page, int mode);

protected:
    // Runs the modal GIF dialog; tests replace it.
    virtual INT_PTR RunGifDialog(CCreateGifDlg& dialog);
    virtual void ShowError(LPCWSTR caption, LPCWSTR text);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMakeGif();
    afx_msg void OnContextMenu(CWnd* wnd, CPoint pt);
    afx_msg LRESULT OnReceiverResult(WPARAM wp, LPARAM lp);
    afx_msg LRESULT OnTabSelected(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()

private:
    HTREEITEM ItemAtCursor();

    CPanelView* m_view;                 // the LEFT view; its dispatcher knows the panel window
    CEquipmentTree m_tree;
    PageDeviceTree m_pageTree;
};
