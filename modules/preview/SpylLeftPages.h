#pragma once
// The phone-user ("移动用户") and class-plan ("课程计划") pages of the video browsing left tab
// panel: a search box above a device tree filled from the session's shared holders; a double
// click on a phone user or a class camera asks the panel to play it. UI thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/preview/SpylPageTrees.h"
#include "platform/mfc/afxwin.h"
#include "shell/CEquipmentTree.h"
#include "shell/DeviceTreeFollower.h"
#include "shell/PanelReceivers.h"
#include "shell/SkinnedPage.h"

class CPanelView;

// What the pages read from the session; tests give their own.
class SpylPageSource {
public:
    virtual ~SpylPageSource() = default;
    // As AppReceiver::CopyOut: 0 a load runs (receiver listens), 1 copied, -1 the load failed.
    virtual int CopyTalkUsers(Receiver* receiver) = 0;
    virtual int CopyTodayClasses(Receiver* receiver) = 0;
    virtual int QueryTodayClasses() = 0;
    virtual std::string OwnTalkKey() = 0;
    // Makes receiver a listener of the session's device and phone-user changes.
    virtual void ListenToChanges(Receiver* receiver) = 0;
    virtual void Detach(Receiver* receiver) = 0;
};

// A play request for the node; the panel copies what it is handed, so the page keeps its own.
using SpylPlaySink = std::function<int(const DeviceInfo& node)>;

class SpylTreePage : public SkinnedPage {
public:
    SpylTreePage(UINT templateId, CPanelView* view, SpylPageSource* source);
    ~SpylTreePage() override;

    CEquipmentTree& Tree() { return m_tree; }
    void SetPlaySink(SpylPlaySink sink) { m_play = std::move(sink); }
    int Builds() const { return m_builds; }
    // Plays the device of an item (a double click on it); false when it has none.
    bool PlayItem(HTREEITEM item);
    virtual void Reload() = 0;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnOK() override;
    virtual void OnResult(Receiver* receiver) = 0;
    // A result for another receiver of the page than its list's.
    virtual void OnOtherResult(Receiver*) {}

    void Show(const std::vector<spyl::PageNode>& nodes);
    void FindText();

    CPanelView* m_view;
    std::unique_ptr<SpylPageSource> m_own;
    SpylPageSource* m_source;
    CEquipmentTree m_tree;
    PanelReceiver m_receiver;
    SpylPlaySink m_play;
    int m_builds = 0;

private:
    void Insert(const spyl::PageNode& node, HTREEITEM parent);
    void Layout(int cx, int cy);
};

class CSPYLDlgLeft_Account : public SpylTreePage {
public:
    explicit CSPYLDlgLeft_Account(CPanelView* view, SpylPageSource* source = nullptr);
    ~CSPYLDlgLeft_Account() override;
    void Reload() override;

protected:
    BOOL OnInitDialog() override;
    void OnResult(Receiver* receiver) override;
    // Phone users' name and online changes between list results, through the one follower:
    // texts change, and a user who comes online moves up into the leading online run (going
    // offline, down out of it).
    void OnOtherResult(Receiver* receiver) override;

private:
    void Build(bool loaded);
    DeviceTreeFollower m_follower;   // the session's phone-user changes, applied to m_tree
};

class CSPYLDlgLeft_ClassPlan : public SpylTreePage {
public:
    explicit CSPYLDlgLeft_ClassPlan(CPanelView* view, SpylPageSource* source = nullptr);
    void Reload() override;
    void OnClassTimer();

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnResult(Receiver* receiver) override;

private:
    void Build(bool loaded);
    DWORD m_shownTick = 0;
};

// Registers both pages with the video browsing left tab panel.
void RegisterSpylLeftPages();
