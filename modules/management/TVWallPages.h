#pragma once
// The TV wall's windows besides the panel: its grid, the right pane's polling log, the help
// dialog, and the decoder and device pages of the left tab panel. Each page sends its commands
// to the panel through its view. UI thread only.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "api/Records_District.h"
#include "modules/management/TVWallCallQueue.h"
#include "modules/management/TVWallPolling.h"
#include "platform/mfc/afxwin.h"
#include "shell/CEquipmentTree.h"
#include "shell/CPanelView.h"
#include "shell/PageDeviceTree.h"
#include "video/plixGridWnd.h"
#include "widgets/plixLabel.h"

class CTVWallPanel;

constexpr int kTvWallHeaderPx = 28;

// The grid with its 28-pixel header strip showing the mode; a layout change asks the panel.
// Its pop-out (layouts 9 and 10) is the shared grid pop-out: a second press brings it home.
class TVWallWndMain : public plixGridWnd {
public:
    explicit TVWallWndMain(CTVWallPanel* panel) : plixGridWnd(kTvWallHeaderPx), m_panel(panel) {}
    int SetLayout(int layout) override;
    void PopOutWindow() override;
    void PopOutFullScreen() override;
    bool PoppedOut() const { return m_popOut && ::IsWindow(m_popOut); }
    HWND PopOutWnd() const { return PoppedOut() ? m_popOut : nullptr; }
    // Closes an open pop-out; the panel takes the grid back.
    void ClosePopOut();

private:
    CTVWallPanel* m_panel;   // owns the view that owns this grid
    HWND m_popOut = nullptr;
};

// The right pane: the last polling steps, newest first (time, window, device).
class TVWallDlgRight : public CDialog {
public:
    static constexpr int kMaxRows = 200;
    TVWallDlgRight();
    BOOL CreatePane(CWnd* parent);
    void AddStep(int window, const CString& deviceName, bool ok);
    int RowCount();
    CString RowText(int row, int column);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

// Shown modally on entering wall mode.
class CTVWallPanel_Hello : public CDialog {
public:
    CTVWallPanel_Hello();

protected:
    BOOL OnInitDialog() override;
};

// Tree item states written by the panel: a device's beside its items (the tree's state text),
// a decoder channel's after the item's own name.
class TVWallTreeReflect : public viewMsgCB {
public:
    explicit TVWallTreeReflect(CEquipmentTree& tree) : m_tree(tree) {}
    // item: a DeviceInfo (device page) or DecoderChannelInfo (decoder page) of the sender.
    void SetItemText(int code, void* item, LPCWSTR text) override;
    void OnCommandResult(int code, void* item, int state) override;
    bool decoderTree = false;

private:
    HTREEITEM Find(HTREEITEM first, void* item);
    CEquipmentTree& m_tree;
};

// A left page: a dialog from its template with one tree filling it above its bottom strip.
class TVWallTreePage : public CDialog {
public:
    TVWallTreePage(UINT templateId, CPanelView* view, bool decoderTree, int bottomPx);
    BOOL CreatePage(CWnd* parent);
    CEquipmentTree& Tree() { return *m_tree; }
    plixLookUpCtrl& Find() { return m_find; }
    // What the panel writes the items' states through.
    viewMsgCB& Reflector() { return m_reflect; }
    // Selects the next item after the selection whose text holds the look-up's text.
    void FindNext();

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
    virtual void LayoutBottom(int cx, int cy) {}
    HTREEITEM Selected();
    EquipNodeData* SelectedNode();

    CPanelView* m_view;   // the LEFT view; commands go through it
    std::unique_ptr<CEquipmentTree> m_tree;
    plixLookUpCtrl m_find;
    TVWallTreeReflect m_reflect;
    UINT m_templateId;
    int m_bottomPx;
};

// The decoders (device list, type 114) with their channels fetched on a double click. Each
// selection of the page loads the list again: the root's count and the decoders follow it in
// place, so channels already fetched keep their items and texts.
class CTVWallDlgLeft_Decorder : public TVWallTreePage {
public:
    explicit CTVWallDlgLeft_Decorder(CPanelView* view);
    ~CTVWallDlgLeft_Decorder() override;
    void LoadDecoders();
    bool Fetching() const { return !m_fetching.empty(); }
    bool Loading() const { return m_loading; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    afx_msg LRESULT OnDecoders(WPARAM wp, LPARAM lp);
    afx_msg LRESULT OnChannels(WPARAM wp, LPARAM lp);
    afx_msg LRESULT OnMode(WPARAM wp, LPARAM lp);
    afx_msg LRESULT OnTabSelected(WPARAM wp, LPARAM lp);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Choose();
    HTREEITEM FindDecoder(const std::string& number);
    void BuildDecoders(const std::vector<DeviceInfo>& decoders);
    void FollowDecoders(const std::vector<DeviceInfo>& decoders);
    TVWallCallQueue m_calls;
    std::vector<std::string> m_fetching;   // decoder numbers whose channels are being fetched
    bool m_loaded = false;
    bool m_loading = false;                // a list load is queued or under way
};

// The user's device tree with the polling bar: push a device or a node, start and stop polling.
class CTVWallDlgLeft_Equipment : public TVWallTreePage {
public:
    explicit CTVWallDlgLeft_Equipment(CPanelView* view);
    // The device menu for the item under the pointer (blocks while it is open).
    void ShowTreeMenu(CPoint screenPt);

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    afx_msg LRESULT OnTabSelected(WPARAM wp, LPARAM lp);
    afx_msg LRESULT OnPolling(WPARAM wp, LPARAM lp);
    // Device changes and reloads of the session's tree, written into the built tree.
    afx_msg LRESULT OnReceiverResult(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()
    void LayoutBottom(int cx, int cy) override;

private:
    void Push();
    void TogglePolling();
    void ShowPolling(bool running);
    PageDeviceTree m_pageTree;   // over the base's tree, which outlives it
};

// The devices of a tree node saved with a draft: a district key or a device number.
std::vector<DeviceInfo> DraftNodeDevices(const std::string& nodeId);

// The draft page's registration (TVWallDraftPage.cpp).
void RegisterTvWallDraftPage();
// Registers the three TV wall pages with the left tab panel (before the LEFT view is created).
void RegisterTvWallPages();
