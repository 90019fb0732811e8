#pragma once
// The LEFT position of every module panel: a tab panel whose pages are the module's tree and
// list panes, with a tool bar in the tab row for find and refresh. The pages belong to the
// modules: each module registers a factory for its pages, and a page without one is simply not
// added. Holds the flushRecver that a device-tree refresh reports to. UI thread only.
#include <memory>
#include <vector>

#include "platform/Afx.h"
#include "shell/LeftPanelPages.h"
#include "shell/PanelReceivers.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/plixMiniTool.h"
#include "widgets/plixTabPanel.h"

class CPanelView;
class LeftPanelHost;

// Builds one page as a child of parent; null when it cannot (the page is then left out).
using LeftPageFactory = std::unique_ptr<CWnd> (*)(CPanelView* view, CWnd* parent, const LeftPageEntry& page,
                                                  int channelSearchMode);
void RegisterLeftPage(LeftPageId id, LeftPageFactory factory);
LeftPageFactory FindLeftPage(LeftPageId id);

// A device page that may be running a polling tour, which a refresh must not cut short.
class LeftDevicePage {
public:
    virtual ~LeftDevicePage() = default;
    virtual bool IsTouring() const = 0;
};

// The session the panels use (refresh starters, roles); set once the session exists.
void SetLeftPanelHost(LeftPanelHost* host);

class LeftTabPanel : public plixTabPanel {
public:
    LeftTabPanel(LeftPanelKind kind, CPanelView* view);
    ~LeftTabPanel() override;

    BOOL CreatePanel(const RECT& rect, CWnd* parent, UINT id);
    const LeftPanelLayout& Layout() const { return m_layout; }
    CPanelView* View() const { return m_view; }
    flushRecver& RefreshReceiver() { return *m_flush; }
    // The page built for id, or null.
    CWnd* Page(LeftPageId id) const;
    plixMiniTool* ToolBar() { return m_toolBar.m_hWnd ? &m_toolBar : nullptr; }

    void Find();
    void Refresh();

    void RecalcLayout(int cx, int cy) override;
    int GetRightMargin() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnRefreshFailed(WPARAM, LPARAM lp);
    afx_msg LRESULT OnDownloadAdd(WPARAM wp, LPARAM lp);
    afx_msg LRESULT OnDownloadText(WPARAM wp, LPARAM lp);
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    DECLARE_MESSAGE_MAP()

private:
    struct BuiltPage {
        const LeftPageEntry* pageEntry;     // null for the channel search page
        LeftPageId id;
        std::unique_ptr<CWnd> window;
    };
    void AddPage(const LeftPageEntry* pageEntry, LeftPageId id, std::unique_ptr<CWnd> window, LPCWSTR title,
                 bool hideStrip);
    bool CreateToolBar();
    const BuiltPage* CurrentPage() const;
    void RefreshDeviceTree();

    const LeftPanelLayout& m_layout;
    CPanelView* m_view;                        // the LEFT view that embeds this panel
    std::unique_ptr<flushRecver> m_flush;
    std::vector<BuiltPage> m_pages;            // in tab order
    plixMiniTool m_toolBar;
    std::unique_ptr<CGdiPlusBitmapResource> m_images[4];   // find, find hot, refresh, refresh hot
};

class LeftTabPanel_SPYL : public LeftTabPanel {
public:
    explicit LeftTabPanel_SPYL(CPanelView* view) : LeftTabPanel(LeftPanelKind::SPYL, view) {}
};
class LeftTabPanel_LXHF : public LeftTabPanel {
public:
    explicit LeftTabPanel_LXHF(CPanelView* view) : LeftTabPanel(LeftPanelKind::LXHF, view) {}
};
class LeftTabPanel_MTGL : public LeftTabPanel {
public:
    explicit LeftTabPanel_MTGL(CPanelView* view) : LeftTabPanel(LeftPanelKind::MTGL, view) {}
};
class LeftTabPanel_TVWall : public LeftTabPanel {
public:
    explicit LeftTabPanel_TVWall(CPanelView* view) : LeftTabPanel(LeftPanelKind::TVWall, view) {}
};
class LeftTabPanel_Map : public LeftTabPanel {
public:
    explicit LeftTabPanel_Map(CPanelView* view) : LeftTabPanel(LeftPanelKind::Map, view) {}
};
class LeftTabPanel_JBGL : public LeftTabPanel {
public:
    explicit LeftTabPanel_JBGL(CPanelView* view) : LeftTabPanel(LeftPanelKind::JBGL, view) {}
};
class LeftTabPanel_YWGL : public LeftTabPanel {
public:
    explicit LeftTabPanel_YWGL(CPanelView* view) : LeftTabPanel(LeftPanelKind::YWGL, view) {}
};
