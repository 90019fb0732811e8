/*
 * Builds a module's left panel from its layout row and runs the find and refresh commands on it.
 * Creating the window triggers OnCreate, which asks the registered factories for the pages, adds
 * them to the strip and then makes the tool bar, so factories and host must be set before a panel
 * is created. Refresh passes the current page to RefreshActionFor and starts the load through the
 * shared host; a failure comes back as a window message. Tab positions and m_pages indexes must
 * stay equal, since the current page is found by index.
 */
#include "shell/LeftTabPanel.h"

#include <cstdlib>

#include "common/RunLog.h"
#include "shell/LeftPanelHost.h"
#include "shell/PanelIds.h"
#include "widgets/MessageDlg.h"
#include "widgets/SkinTheme.h"

namespace {

// Indexed by LeftPageId; a null slot means that no module has registered the page.
LeftPageFactory g_factories[static_cast<size_t>(LeftPageId::Count)] = {};
LeftPanelHost* g_host = nullptr;

constexpr int kToolButtonPx = 24;
constexpr int kToolPadPx = 4;
constexpr int kInitialHeightPx = 30;

// Only the factory sees this entry. The built page is stored with a null entry, which
// RefreshActionFor takes as no page.
const LeftPageEntry kChannelFind = {LeftPageId::ChannelFind, 0, L"", false, false, false, false};

}  // namespace

// An id out of range is dropped, and a second registration replaces the first. Panels already
// built keep their pages.
void RegisterLeftPage(LeftPageId id, LeftPageFactory factory) {
    auto index = static_cast<size_t>(id);
    if (index < static_cast<size_t>(LeftPageId::Count))
        g_factories[index] = factory;
}

LeftPageFactory FindLeftPage(LeftPageId id) {
    auto index = static_cast<size_t>(id);
    return index < static_cast<size_t>(LeftPageId::Count) ? g_factories[index] : nullptr;
}

// The pointer is not owned. Panels use it up to their destructor, so the host must outlive them or
// be reset to null first.
void SetLeftPanelHost(LeftPanelHost* host) { g_host = host; }

BEGIN_MESSAGE_MAP(LeftTabPanel, plixTabPanel)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(MSG_LEFT_REFRESH_FAILED, &LeftTabPanel::OnRefreshFailed)
    ON_MESSAGE(MSG_LXHF_DOWNLIST_ADD, &LeftTabPanel::OnDownloadAdd)
    ON_MESSAGE(MSG_MTGL_DOWNLIST_ADD, &LeftTabPanel::OnDownloadAdd)
    ON_MESSAGE(MSG_LXHF_DOWNLIST_TEXT, &LeftTabPanel::OnDownloadText)
    ON_MESSAGE(MSG_MTGL_DOWNLIST_TEXT, &LeftTabPanel::OnDownloadText)
END_MESSAGE_MAP()

LeftTabPanel::LeftTabPanel(LeftPanelKind kind, CPanelView* view)
    : m_layout(LeftPanelLayoutOf(kind)), m_view(view), m_flush(std::make_unique<flushRecver>(L"设备树数据获取失败")) {
    // Each normal image is followed by its hot one; CreateToolBar relies on this when it takes
    // image and image + 1.
    const wchar_t* files[4] = {L"skin\\find.png", L"skin\\find_on.png", L"skin\\flush.png", L"skin\\flush_on.png"};
    for (int i = 0; i < 4; ++i)
        m_images[i].reset(LoadGdiPlusImage(files[i]));
}

LeftTabPanel::~LeftTabPanel() {
    // Out of every holder's lists first: no load may tell a receiver that is going away.
    m_flush->SetPanelWindow(nullptr);
    if (g_host)
        g_host->DetachFromAppReceivers(m_flush.get());
    // Destroyed here, while this class's message map and m_pages still exist, so that OnDestroy
    // can take the pages down.
    if (m_hWnd)
        DestroyWindow();
}

BOOL LeftTabPanel::CreatePanel(const RECT& rect, CWnd* parent, UINT id) {
    // OnCreate runs inside this call and so lays out at the initial height; the move below brings
    // the panel to its full size.
    if (!Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                CRect(rect.left, rect.top, rect.right, rect.top + kInitialHeightPx), parent, id))
        return FALSE;
    MoveWindow(&rect);
    return TRUE;
}

int LeftTabPanel::OnCreate(LPCREATESTRUCT cs) {
    if (plixTabPanel::OnCreate(cs) == -1) {
        WriteRunLog("left tab panel: the tab strip could not be created\n");
        return -1;
    }
    m_flush->SetPanelWindow(m_hWnd);
    // The strip is made zero wide: give it its width before the tabs go in, or it scrolls them away.
    plixTabPanel::RecalcLayout(cs->cx, cs->cy);
    SetSkinBitmaps(SkinTheme.hbmToolBg, SkinTheme.hbmWndBg);
    if (m_layout.tabFonts)
        Strip().SetFonts(SkinTheme.lfNormal, SkinTheme.lfNormalBold, SkinTheme.lfNormal);
    // Without a host the pages that need the account role are left out.
    bool accounts = g_host && g_host->ShowsAccountPage();
    for (const LeftPageEntry& page : m_layout.pages) {
        // Skipped pages shift the later ones: SPYL without the role has ClassPlan at index 1, not
        // 2. Look pages up by id, not by their place in the layout.
        if (page.needsAccountRole && !accounts)
            continue;
        LeftPageFactory make = FindLeftPage(page.id);
        if (!make)
            continue;   // the module that owns the page is not part of this build
        std::unique_ptr<CWnd> window = make(m_view, this, page, m_layout.channelSearchMode);
        if (window)
            AddPage(&page, page.id, std::move(window), page.title, false);
        else
            WriteRunLog("left tab panel: page %u could not be created\n", page.templateId);
    }
    // Mode 0 is a real mode (TVWall uses it); only a negative one means no search page. It goes in
    // last, so the layout's pages keep the first tabs.
    if (m_layout.channelSearchMode >= 0)
        if (LeftPageFactory make = FindLeftPage(LeftPageId::ChannelFind))
            if (std::unique_ptr<CWnd> window = make(m_view, this, kChannelFind, m_layout.channelSearchMode))
                AddPage(nullptr, LeftPageId::ChannelFind, std::move(window), L"", true);
    if (GetPageCount() > 0)
        SetActivePage(0);
    // A missing tool bar is only logged; the panel stays usable without it.
    if (m_layout.toolBarId && !CreateToolBar())
        WriteRunLog("left tab panel: the tool bar could not be created\n");
    return 0;
}

void LeftTabPanel::AddPage(const LeftPageEntry* pageEntry, LeftPageId id, std::unique_ptr<CWnd> window, LPCWSTR title,
                           bool hideStrip) {
    auto* record = static_cast<TabPageRecord*>(std::malloc(sizeof(TabPageRecord)));
    if (!record)
        return;
    *record = TabPageRecord{};
    // Copies at most 63 characters and the closing null; a longer title is cut.
    lstrcpynW(record->title, title, 64);
    record->ownerFlag = 1;
    record->hideStrip = hideStrip ? 1 : 0;
    record->page = window.get();
    record->pageData = window.get();
    // Inserted at the end, as push_back does below, which keeps tab index and m_pages index equal.
    // If the insert fails, the record is freed here and the window goes with its unique_ptr.
    if (Strip().InsertItem(Strip().GetItemCount(), title, -1, reinterpret_cast<LPARAM>(record)) < 0) {
        std::free(record);
        WriteRunLog("left tab panel: page %u could not be added\n", pageEntry ? pageEntry->templateId : 0u);
        return;
    }
    window->SetParent(this);
    m_pages.push_back({pageEntry, id, std::move(window)});
}

bool LeftTabPanel::CreateToolBar() {
    CRect strip;
    Strip().GetClientRect(&strip);
    if (!m_toolBar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, kToolButtonPx * 2, strip.Height()), this,
                          m_layout.toolBarId))
        return false;
    m_toolBar.SetBkBitmap(SkinTheme.hbmToolBg);
    // The image argument is the index of the normal picture: 2 gives flush.png with flush_on.png
    // as hover.
    auto add = [&](UINT id, int image, LPCWSTR tip) {
        ToolButtonDesc button;
        button.normal = m_images[image].get();
        button.hover = m_images[image + 1].get();
        button.id = id;
        button.tooltip = tip;
        button.width = kToolButtonPx;
        button.height = kToolButtonPx;
        m_toolBar.AddImageButton(button);
    };
    add(ID_LEFT_REFRESH, 2, m_layout.refreshTip);
    if (m_layout.findButton)
        add(ID_LEFT_FIND, 0, L"查找设备");
    m_toolBar.SetCommandCallback([this](int id, int) {
        if (id == static_cast<int>(ID_LEFT_FIND))
            Find();
        else if (id == static_cast<int>(ID_LEFT_REFRESH))
            Refresh();
        return 0;
    });
    // GetRightMargin returned 0 until the bar had a window, so the layout must run again to make
    // room and place it.
    RecalcLayout(0, 0);
    return true;
}

int LeftTabPanel::GetRightMargin() {
    // Items 48 px wide give a margin of 52; without a tool bar the tabs keep the full row.
    return m_toolBar.m_hWnd ? m_toolBar.GetItemsWidth() + kToolPadPx : 0;
}

void LeftTabPanel::RecalcLayout(int cx, int cy) {
    plixTabPanel::RecalcLayout(cx, cy);
    // Layout also runs before the tool bar exists, from OnCreate for one; then only the base part
    // applies.
    if (!m_toolBar.m_hWnd || !Strip().m_hWnd)
        return;
    CRect client, strip;
    GetClientRect(&client);
    Strip().GetWindowRect(&strip);
    ScreenToClient(&strip);
    int width = GetRightMargin();
    // Right-aligned in the tab row: a client width of 300 and a margin of 52 put the bar at x =
    // 248.
    m_toolBar.MoveWindow(client.right - width, strip.top, width, strip.Height());
    // The strip's own style: its ancestors are still hidden while the panel is being built.
    const bool stripShown = (Strip().GetStyle() & WS_VISIBLE) != 0;
    m_toolBar.ShowWindow(strip.Height() > 0 && stripShown ? SW_SHOW : SW_HIDE);
}

BOOL LeftTabPanel::OnCommand(WPARAM wp, LPARAM lp) {
    switch (LOWORD(wp)) {
    case ID_LEFT_FIND:
        Find();
        return TRUE;
    case ID_LEFT_REFRESH:
        Refresh();
        return TRUE;
    default:
        return plixTabPanel::OnCommand(wp, lp);
    }
}

CWnd* LeftTabPanel::Page(LeftPageId id) const {
    for (const BuiltPage& p : m_pages)
        if (p.id == id)
            return p.window.get();
    return nullptr;
}

// Null when no tab is current. The pointer goes into m_pages, so it does not survive a later
// AddPage.
const LeftTabPanel::BuiltPage* LeftTabPanel::CurrentPage() const {
    int current = GetCurrentPage();
    return current >= 0 && current < static_cast<int>(m_pages.size()) ? &m_pages[current] : nullptr;
}

// Does nothing in a panel without the channel search page.
void LeftTabPanel::Find() {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].id == LeftPageId::ChannelFind)
            SetActivePage(static_cast<int>(i));
}

void LeftTabPanel::RefreshDeviceTree() {
    if (!g_host)
        return;
    // m_flush is the waiter that hears how the load ended. 0 means a load is already running, so
    // the user is told instead of a second one starting.
    if (g_host->RefreshDeviceTree(m_flush.get()) == 0)
        ShowMessageDlg(L"重复操作", L"设备树数据正在获取中", false);
}

void LeftTabPanel::Refresh() {
    const BuiltPage* current = CurrentPage();
    switch (RefreshActionFor(m_layout, current ? current->pageEntry : nullptr)) {
    case RefreshAction::DeviceTree:
        if (current) {
            // A page that is not a LeftDevicePage gives null here and does not hold up the
            // refresh.
            auto* devices = dynamic_cast<LeftDevicePage*>(current->window.get());
            if (devices && devices->IsTouring()) {
                ShowMessageDlg(L"提示", L"请先停止轮测再刷新设备树", true);
                return;
            }
        }
        RefreshDeviceTree();
        return;
    case RefreshAction::TalkInfo:
        if (g_host && g_host->RefreshTalkInfo() == 0)
            ShowMessageDlg(L"重复操作", L"业务分组数据正在获取中", false);
        return;
    case RefreshAction::None:
        return;
    }
}

LRESULT LeftTabPanel::OnRefreshFailed(WPARAM, LPARAM lp) {
    // The message hands over the CString, which is freed on return; a null one shows the general
    // text.
    std::unique_ptr<CString> text(reinterpret_cast<CString*>(lp));
    ShowMessageDlg(L"失败", text ? static_cast<LPCWSTR>(*text) : L"操作执行失败", true);
    return 0;
}

LRESULT LeftTabPanel::OnDownloadAdd(WPARAM wp, LPARAM lp) {
    // Both families' messages map to this handler, so each panel compares with its own layout: an
    // MTGL panel ignores the LXHF message.
    if (GetCurrentMessage()->message != m_layout.downloadAddMessage)
        return 0;   // the other family's list
    for (const BuiltPage& p : m_pages)
        if (p.pageEntry && p.pageEntry->downloadList && p.window->m_hWnd)
            return p.window->SendMessage(GetCurrentMessage()->message, wp, lp);
    WriteRunLog("left tab panel: a download task without a download list page\n");
    return 0;
}

LRESULT LeftTabPanel::OnDownloadText(WPARAM wp, LPARAM lp) {
    // Owned from the first line, so the text is freed on each path, also when the message is
    // ignored. SendMessage returns only after the page has handled it, so the text is valid during
    // that call but not after it.
    std::unique_ptr<CString> text(reinterpret_cast<CString*>(lp));
    if (GetCurrentMessage()->message != m_layout.downloadTextMessage)
        return 0;
    for (const BuiltPage& p : m_pages)
        if (p.pageEntry && p.pageEntry->downloadList && p.window->m_hWnd)
            return p.window->SendMessage(GetCurrentMessage()->message, wp, lp);
    return 0;
}

void LeftTabPanel::OnDestroy() {
    // The pages go before the tab panel that holds them.
    for (BuiltPage& p : m_pages)
        if (p.window->m_hWnd)
            p.window->DestroyWindow();
    plixTabPanel::OnDestroy();
}
