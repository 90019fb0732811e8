#pragma once
// The device tree page of the playback and media panels' left tab panel. UI thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modules/playback/PaneDialog.h"
#include "platform/mfc/afxwin.h"
#include "shell/CEquipmentTree.h"
#include "shell/CPanelView.h"
#include "shell/DeviceTreeCache.h"
#include "shell/PageDeviceTree.h"
#include "shell/PanelReceivers.h"
#include "video/RecordBinding.h"
#include "video/RecordSearch.h"
#include "widgets/plixLabel.h"

class PlaybackPanel;

// The device tree page: districts, devices and phone users from the session's tree, followed
// in place; a double click on a device (in playback also on a phone user) searches its
// recordings of the last day and plays them on the ruler.
// (template 132; the tree is made in code over the top of the page)
class PlaybackTreePage : public PaneDialog, public viewMsgCB {
public:
    PlaybackTreePage(PlaybackPanel& panel, CPanelView* view);
    ~PlaybackTreePage() override;
    BOOL CreatePage(CWnd* parent);
    // The quick search of a device; 0 when a recording was sent to the grid. The span dialog
    // picks the span unless one was kept; askSpan drops a kept span, so the dialog shows.
    int QuickSearch(const std::string& deviceNum, bool askSpan = false);
    // The tree's menu on the selected device, as a right click opens it (null: none).
    CMenu* BuildTreeMenu(CMenu& menu);
    CEquipmentTree& Tree() { return m_tree; }
    // The reflector: the text beside the device that a window plays.
    void OnCommandResult(int command, void* payload, int state) override;
    CString StateTextOf(const std::string& deviceNum) const { return m_tree.StateText(deviceNum); }
    // The span search of a device (empty texts: no time limits): page 1 of the recordings,
    // asked through the session's recording holder, whose listener the record list is; -1
    // when refused or not sent.
    int SpanSearch(const std::string& deviceNum, const std::string& start, const std::string& end);
    // Media management's button: the uploads of the selected phone account ("查看上传"), or the
    // quick search of the selected device ("录像查询").
    void UploadButton();
    // The upload query of a phone account into the file list; -1 when refused or not sent.
    int UploadSearch(const DeviceInfo& phone);
    bool Searching() const { return m_gate.Busy(); }
    // The device node selected in the tree, or null.
    const DeviceInfo* SelectedDevice();
    // What the searches take of the selected node: a device's record or, in playback, a phone
    // user's made into one (type 300). False for any other node.
    bool SelectedSearchable(DeviceInfo& out);
    // The modal batch download of a device's recent recordings.
    void OpenBatchDownload(const DeviceInfo& device);
    // Selects the first device or phone user node with the number in display order; false
    // when none.
    bool SelectDevice(const std::string& deviceNum);
    // The hand-over from video browsing: the device selected and its quick search run.
    int SelectDeviceAndSearch(const std::string& deviceNum);
    // The search box's text looked up after the selected node (from the top when none); the
    // node found is selected and the one before collapsed. False when nothing matches.
    bool FindInTree();
    plixLookUpCtrl& SearchBox() { return m_find; }
    // Playback's "本地录像": the search button then opens the finished downloads; the kinds
    // 平台录像 / NVR录像 / IPC录像 show only in this mode.
    void SetLocalMode(bool local);
    bool LocalMode() const { return m_localMode; }
    // The time fields' texts ("%04d-%02d-%02d %02d:%02d:%02d"); empty when "忽略时间" is ticked.
    std::string StartText();
    std::string EndText();

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg LRESULT OnSearchDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnActiveDevice(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabSelected(WPARAM, LPARAM);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The page takes no focus when it is made: a focused time field would show only its end.
    BOOL OnInitDialog() override {
        PaneDialog::OnInitDialog();
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()

private:
    // The span search's answer came: the gate is given back and a failure told.
    void SpanSearchEnded();
    void LayOut(int cx, int cy);

    struct Searched {
        RecordBindingRef binding;
        int64_t searchedAt = 0;
    };
    PlaybackPanel& m_panel;
    CPanelView* m_view;
    CEquipmentTree m_tree{6};
    PageDeviceTree m_pageTree;                      // fills m_tree and keeps it in step with the session
    std::map<std::string, Searched> m_searched;     // by device number
    CWnd m_start, m_end;                            // date-time pickers
    CButton m_ignore, m_searchButton;
    SearchGate m_gate;
    PanelReceiver m_spanWaiter;                     // the span search's result, once
    CString m_spanFailure;                          // told once the delivery has returned
    std::unique_ptr<PanelReceiver> m_activeDevice;   // hears the live view's hand-over
    plixLookUpCtrl m_find;
    bool m_localMode = false;
};
