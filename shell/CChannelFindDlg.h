#pragma once
// The channel search page of the left tab panels: a first- and second-level district, a device
// keyword and four filters give a list of devices; a double click hands the chosen one to the
// module the page belongs to. The districts come from the session's device tree, copied, only
// when it is newer than the page's copy. UI thread only.
#include <functional>
#include <memory>
#include <vector>

#include "api/Records_District.h"
#include "platform/mfc/afxwin.h"
#include "shell/ChannelSearch.h"
#include "shell/SkinnedPage.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/plixButton.h"
#include "widgets/plixReportCtrl.h"

class CPanelView;

// Where the page takes its districts and where a pick goes. The default reads the session.
class ChannelFindSource {
public:
    virtual ~ChannelFindSource() = default;
    // A stamp that changes with each new tree (0: none yet).
    virtual DWORD TreeStamp() = 0;
    // A copy of the districts; false while there is none.
    virtual bool CopyTree(std::vector<DistrictInfo>& out) = 0;
    // A double click on a result, with what the page's module does with it.
    virtual void Picked(const DeviceInfo& device, const channelsearch::PickAction& action, CPanelView* view) = 0;
};

class CChannelFindDlg : public SkinnedPage {
public:
    // source null: the session's. The view is the owning panel view (may be null).
    CChannelFindDlg(CPanelView* view, int moduleKind, ChannelFindSource* source = nullptr);
    ~CChannelFindDlg() override;

    void Reload();                    // the page was selected
    void Search();
    void ToggleMore();
    bool MoreShown() const { return m_more; }
    // The result at row (for tests and the right click); null outside.
    const DeviceInfo* ResultAt(int row) const;
    plixReportCtrl& Results() { return m_list; }
    void PickRow(int row);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    void FillFilters();
    void LoadSecondLevel();
    void Layout(int cx, int cy);
    void Leave();
    const DistrictInfo* FirstDistrict() const;

    CPanelView* m_view;
    int m_moduleKind;
    std::unique_ptr<ChannelFindSource> m_ownSource;
    ChannelFindSource* m_source;
    plixButton m_close;
    plixButton m_search;
    plixButton m_moreButton;
    plixReportCtrl m_list;
    DWORD m_treeStamp = 0;
    std::vector<DistrictInfo> m_tree;           // the page's copy
    std::vector<DistrictInfo> m_secondLevel;    // the entries after the blank one
    std::vector<DeviceInfo> m_results;          // one per row
    bool m_more = false;
};

// Registers the channel search page with the left tab panels.
void RegisterChannelFindPage();
