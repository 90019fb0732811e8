/*
 * Builds the left pages that show phone users and today's classes as trees, and plays a node on
 * double click. SpylTreePage owns the search box, the tree and the receiver; the derived pages
 * fetch a list through SpylPageSource, turn it into nodes and pass them to Show. A fetch is either
 * answered at once in Reload or arrives later as MSG_RECEIVER_RESULT, which leads to OnResult. The
 * account page also has a follower that works on its tree with device changes, and the class page
 * polls with a timer.
 */
#include "modules/preview/SpylLeftPages.h"

#include <set>

#include "api/ApiGlobals.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "common/TimerPeriod.h"
#include "modules/preview/SpylIds.h"
#include "modules/preview/SpylRules.h"
#include "resources/spylright_res.h"
#include "shell/AppMessages.h"
#include "shell/CPanelView.h"
#include "shell/DeviceTreeFill.h"
#include "shell/PageDeviceTree.h"
#include "shell/LeftTabPanel.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "widgets/MessageDlg.h"
#include "widgets/SkinTheme.h"
#include "widgets/plixTabPanel.h"

using namespace spyl;

namespace {

constexpr int kPlayCommand = 20;
constexpr int kSearchRightGapPx = 10;
constexpr int kTreeBottomGapPx = 6;
constexpr int kSearchEnterNotice = 221;

// Looks up the session caches anew on each call and keeps no pointer to them. Without caches the
// copy calls return -1, which the pages show as a list that did not load.
class SessionPageSource : public SpylPageSource {
public:
    int CopyTalkUsers(Receiver* receiver) override {
        SessionCaches* caches = CurrentCaches();
        return caches && caches->m_talkInfo ? caches->m_talkInfo->CopyOut(receiver, true) : -1;
    }
    int CopyTodayClasses(Receiver* receiver) override {
        SessionCaches* caches = CurrentCaches();
        return caches && caches->m_todayClass ? caches->m_todayClass->CopyOut(receiver, true) : -1;
    }
    int QueryTodayClasses() override {
        SessionCaches* caches = CurrentCaches();
        return caches ? caches->QueryTodayClass() : 0;
    }
    std::string OwnTalkKey() override { return CurrentSession().voice.account; }
    void ListenToChanges(Receiver* receiver) override {
        if (SessionCaches* caches = CurrentCaches())
            ListenTo(caches->m_deviceChanges, *receiver);
    }
    void Detach(Receiver* receiver) override { DetachFromAppReceivers(receiver); }
};

}  // namespace

SpylTreePage::SpylTreePage(UINT templateId, CPanelView* view, SpylPageSource* source)
    : SkinnedPage(templateId), m_view(view), m_tree(1) {
    // A source passed in is only borrowed and must outlive the page, because the destructor still
    // calls it; one made here is owned by the page.
    if (!source) {
        m_own = std::make_unique<SessionPageSource>();
        source = m_own.get();
    }
    m_source = source;
    m_play = [this](const DeviceInfo& node) {
        return m_view ? m_view->SendCommand(kPlayCommand, reinterpret_cast<UINT_PTR>(&node), kPlayFromTree, nullptr)
                      : -1;
    };
}

SpylTreePage::~SpylTreePage() {
    // Detached first, so that the application no longer holds a receiver that is about to be
    // destroyed.
    m_source->Detach(&m_receiver);
    if (m_hWnd)
        DestroyWindow();   // while the tree and receiver still exist
}

BOOL SpylTreePage::OnInitDialog() {
    SkinnedPage::OnInitDialog();
    // Results come to this window as MSG_RECEIVER_RESULT, so the owner can be set only once the
    // window exists.
    m_receiver.SetOwner(m_hWnd);
    ::SendDlgItemMessageW(m_hWnd, IDC_SPYL_SEARCH, WM_SETFONT, reinterpret_cast<WPARAM>(SkinTheme.hFontNormal), 0);
    ::SendDlgItemMessageW(m_hWnd, IDC_SPYL_SEARCH, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"请输入关键字"));
    CRect client;
    GetClientRect(&client);
    if (m_tree.Create(WS_CHILD | WS_VISIBLE, CRect(2, 30, client.right, client.bottom - kTreeBottomGapPx), this,
                      IDC_SPYL_PAGE_TREE))
        m_tree.InitImageList();
    Layout(client.Width(), client.Height());
    return TRUE;
}

void SpylTreePage::Layout(int cx, int cy) {
    HWND search = ::GetDlgItem(m_hWnd, IDC_SPYL_SEARCH);
    // WM_SIZE can arrive before the dialog's controls exist.
    if (!search)
        return;
    CRect r;
    ::GetWindowRect(search, &r);
    // GetWindowRect gives screen coordinates, while MoveWindow needs them relative to the page.
    ScreenToClient(&r);
    ::MoveWindow(search, r.left, r.top, cx - kSearchRightGapPx - r.left, r.Height(), TRUE);
    if (m_tree.m_hWnd) {
        int top = r.bottom + 4;
        // The height is kept from going negative on a very low page. With r.bottom 30 the top is
        // 34: a cy of 60 leaves 20, while a cy of 38 would give -2 and becomes 0.
        m_tree.MoveWindow(2, top, cx - 2, cy - kTreeBottomGapPx - top > 0 ? cy - kTreeBottomGapPx - top : 0);
    }
}

// Adds a node and then, by recursion, its children. The tree data gets its own heap copy of the
// record, so the PageNode list may go away after Show.
void SpylTreePage::Insert(const PageNode& node, HTREEITEM parent) {
    EquipNodeData* data = m_tree.AllocNodeData();
    data->kind = node.kind;
    if (node.device)
        data->Own(new DeviceInfo(*node.device));
    else if (node.account)
        data->Own(new AccountInfo(*node.account));
    else if (node.kind == EquipNodeKind::District) {
        auto* group = new DistrictInfo;   // a class: keyed and named by its text
        group->value = group->name = WideToAnsi(node.text);
        data->Own(group);
    }
    HTREEITEM item = m_tree.InsertNode(node.text, data, parent);
    for (const PageNode& child : node.children)
        Insert(child, item);
    // Expanded only after the children are in, since a tree item without children cannot be
    // expanded.
    if (node.expand)
        m_tree.Expand(item, TVE_EXPAND);
}

// Replaces the whole tree but keeps the branches the operator had open. The open state must be
// saved before the items go, and the node data is released only after the items that refer to it
// are deleted.
void SpylTreePage::Show(const std::vector<PageNode>& nodes) {
    std::set<std::string> expanded;
    if (HTREEITEM root = m_tree.GetRootItem())
        m_tree.SaveExpandedState(root, expanded, 1);
    m_tree.DeleteAllItems();
    m_tree.ReleaseNodeData();
    for (const PageNode& node : nodes)
        Insert(node, TVI_ROOT);
    if (HTREEITEM root = m_tree.GetRootItem())
        m_tree.RestoreExpandedState(root, expanded);
    ++m_builds;
}

// Returns true when a play was requested, not when it succeeded. A phone user is first turned into
// a DeviceInfo, so the play handler sees one record type; class groups and the loading row are
// refused.
bool SpylTreePage::PlayItem(HTREEITEM item) {
    EquipNodeData* data = item ? m_tree.NodeData(item) : nullptr;
    if (!data)
        return false;
    DeviceInfo node;
    if (data->kind == EquipNodeKind::PhoneUser && data->As<AccountInfo>())
        node.FromAccount(*data->As<AccountInfo>());
    else if (data->kind == EquipNodeKind::Device && data->As<DeviceInfo>())
        node = *data->As<DeviceInfo>();
    else
        return false;
    m_play(node);   // whatever the answer, the panel made its own copy
    return true;
}

void SpylTreePage::FindText() {
    CString text;
    GetDlgItemText(IDC_SPYL_SEARCH, text);
    // The search starts at the selected item and selects what it finds, so the next search starts
    // from that match. With no selection it starts at the root.
    HTREEITEM start = m_tree.GetSelectedItem();
    if (!start)
        start = m_tree.GetRootItem();
    if (HTREEITEM found = m_tree.FindNextItem(text, false, true, false, start))
        m_tree.SelectItem(found);
}

// Enter in a dialog ends up here; the default OnOK would close the page.
void SpylTreePage::OnOK() {
    FindText();
}

BOOL SpylTreePage::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == IDC_SPYL_SEARCH && (hdr->code == kSearchEnterNotice || hdr->code == 0)) {
        FindText();
        return TRUE;
    }
    if (hdr && m_tree.m_hWnd && hdr->hwndFrom == m_tree.m_hWnd) {
        if (hdr->code == NM_DBLCLK) {
            // NM_DBLCLK carries no position, so the point comes from the message itself. The casts
            // to short keep negative coordinates on a screen left of or above the main one: 65436
            // becomes -100.
            DWORD pos = ::GetMessagePos();
            CPoint pt(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
            m_tree.ScreenToClient(&pt);
            UINT flags = 0;
            HTREEITEM item = m_tree.HitTest(pt, &flags);
            PlayItem(item ? item : m_tree.GetSelectedItem());
            return TRUE;
        }
        if (static_cast<int>(hdr->code) == kTreeLeftDragNotice) {
            ShowMessageDlg(L"提示", L"OnTreeLDrag", false);
            return TRUE;
        }
        // A non-zero result stops the tree control's own right-click handling.
        if (hdr->code == NM_RCLICK) {
            *result = 1;
            return TRUE;
        }
    }
    return SkinnedPage::OnNotify(wp, lp, result);
}

LRESULT SpylTreePage::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case MSG_TAB_SELECTED:
        Reload();
        return 0;
    case MSG_RECEIVER_RESULT:
        // Only the page's own receiver leads to OnResult; others go to the derived page, where the
        // account page passes them to its follower.
        if (reinterpret_cast<Receiver*>(wp) == &m_receiver)
            OnResult(&m_receiver);
        else
            OnOtherResult(reinterpret_cast<Receiver*>(wp));
        return 0;
    case WM_SIZE:
        Layout(LOWORD(lp), HIWORD(lp));
        break;
    }
    return SkinnedPage::WindowProc(message, wp, lp);
}

namespace {

// Online users lead, as the list puts them.
DeviceTreeOptions AccountTreeOptions() {
    DeviceTreeOptions options;
    options.onlineFirst = true;
    return options;
}

}  // namespace

CSPYLDlgLeft_Account::CSPYLDlgLeft_Account(CPanelView* view, SpylPageSource* source)
    : SpylTreePage(IDD_SPYL_ACCOUNT, view, source), m_follower(m_tree, AccountTreeOptions()) {}

// The follower is a member of this class and is gone before the base destructor destroys the
// window, so its reports and its receiver must be cut off here.
CSPYLDlgLeft_Account::~CSPYLDlgLeft_Account() {
    m_follower.ReportTo(nullptr);
    m_source->Detach(&m_follower.Changes());
}

BOOL CSPYLDlgLeft_Account::OnInitDialog() {
    SpylTreePage::OnInitDialog();
    m_follower.ReportTo(m_hWnd);
    return TRUE;
}

void CSPYLDlgLeft_Account::Build(bool loaded) {
    std::vector<AccountInfo> users;
    for (AccountInfo* a : m_receiver.ItemsOf<AccountInfo>())
        users.push_back(*a);
    Show(AccountTree(loaded, users, m_source->OwnTalkKey()));
}

void CSPYLDlgLeft_Account::Reload() {
    m_receiver.Reset();
    int got = m_source->CopyTalkUsers(&m_receiver);
    // 1 means the list is in the receiver now, a negative value that it could not be had. On 0
    // nothing is built yet and OnResult does it when the answer comes.
    if (got == 1) {
        Build(true);
        // The follower starts applying changes only once the rows it works on have been built.
        m_follower.Applying(true);
    } else if (got < 0) {
        Build(false);
    } else if (!m_tree.GetRootItem()) {
        // The loading row goes only into an empty tree, so a list already on show stays visible
        // while a new one is awaited.
        m_tree.InsertNode(kTreeLoadingText, m_tree.AllocNodeData());
    }
    m_source->ListenToChanges(&m_follower.Changes());
}

void CSPYLDlgLeft_Account::OnOtherResult(Receiver* receiver) { m_follower.Handle(receiver); }

void CSPYLDlgLeft_Account::OnResult(Receiver* receiver) {
    // A failed late answer leaves the tree as it is.
    if (receiver->IsSuccess()) {
        Build(true);
        m_follower.Applying(true);
    }
}

CSPYLDlgLeft_ClassPlan::CSPYLDlgLeft_ClassPlan(CPanelView* view, SpylPageSource* source)
    : SpylTreePage(IDD_SPYL_CLASSPLAN, view, source) {}

BOOL CSPYLDlgLeft_ClassPlan::OnInitDialog() {
    SpylTreePage::OnInitDialog();
    SetTimer(kClassPlanTimerId, TimerPeriodMs(L"ClassPlanMs", kClassPlanTimerMs), nullptr);
    return TRUE;
}

// Requests a new query, then takes whatever the source holds at that moment.
void CSPYLDlgLeft_ClassPlan::OnClassTimer() {
    m_source->QueryTodayClasses();
    Reload();
}

void CSPYLDlgLeft_ClassPlan::Build(bool loaded) {
    CString start = spyl::NowText();
    WriteRunLog(L"#### 设备树 plixTreeCtrlItemsInit2 start %s", static_cast<LPCWSTR>(start));
    std::vector<TodayClassInfo> classes;
    for (TodayClassInfo* c : m_receiver.ItemsOf<TodayClassInfo>())
        classes.push_back(*c);
    Show(ClassPlanTree(loaded, classes));
    // Remembers which result is on show, for the checks in Reload and OnResult.
    m_shownTick = m_receiver.GetTick();
    WriteRunLog(L"#### 设备树 plixTreeCtrlItemsInit2 end %s", static_cast<LPCWSTR>(start));
}

void CSPYLDlgLeft_ClassPlan::Reload() {
    m_receiver.Reset();
    // The tick identifies a result. With 500 on show, another copy with tick 500 returns early and
    // leaves the tree alone, while one with 650 is built. A shown tick of 0 never blocks a build,
    // and an answer of 0 changes nothing here.
    int got = m_source->CopyTodayClasses(&m_receiver);
    // A result already shown is not built again.
    if (got != 0 && m_shownTick != 0 && m_receiver.GetTick() == m_shownTick)
        return;
    if (got == 1)
        Build(true);
    else if (got < 0)
        Build(false);
}

void CSPYLDlgLeft_ClassPlan::OnResult(Receiver* receiver) {
    if (receiver->IsSuccess() && receiver->GetTick() != m_shownTick)
        Build(true);
}

LRESULT CSPYLDlgLeft_ClassPlan::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_TIMER && wp == kClassPlanTimerId) {
        // After a forced logout the query would only be refused: the timer goes.
        if (PlatformTrafficEnded())
            KillTimer(kClassPlanTimerId);
        else
            OnClassTimer();
        return 0;
    }
    return SpylTreePage::WindowProc(message, wp, lp);
}

namespace {

// Page factory for the registrations below. If the window cannot be created, the page object is
// destroyed on return and the caller gets null; otherwise the caller owns the page.
template <typename Page>
std::unique_ptr<CWnd> MakePage(CPanelView* view, CWnd* parent, const LeftPageEntry&, int) {
    auto page = std::make_unique<Page>(view);
    if (!page->CreatePage(parent))
        return nullptr;
    return page;
}

}  // namespace

void RegisterSpylLeftPages() {
    RegisterLeftPage(LeftPageId::SPYL_Account, MakePage<CSPYLDlgLeft_Account>);
    RegisterLeftPage(LeftPageId::SPYL_ClassPlan, MakePage<CSPYLDlgLeft_ClassPlan>);
}
