/*
 * Narrows the session's devices by district, keyword and four filters, and hands a double-clicked
 * result to the owning module. Selecting the tab runs Reload(), which copies the district tree and
 * fills the first combo; that choice then fills the second. Search() turns the state of the
 * controls into a request and keeps the answer in m_results. Rows and combo entries are tied to
 * m_results, m_tree and m_secondLevel by position alone, so each control must be refilled together
 * with its vector.
 */
#include "shell/CChannelFindDlg.h"

#include "common/TextConvert.h"
#include "resources/channelfind_res.h"
#include "shell/CPanelView.h"
#include "shell/DeviceDialogs.h"
#include "shell/LeftTabPanel.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "widgets/SkinTheme.h"
#include "widgets/plixTabPanel.h"

using namespace channelsearch;

namespace {

constexpr int kMarginPx = 2;
// The blank second-level entry stands for "no second level". It takes index 0, so child n of the
// district sits at combo index n + 1.
constexpr int kSecondLevelBlankIndex = 0;
const wchar_t kSecondLevelBlank[] = L"     ";

// These three arrays run in parallel: index i names one filter's combo, label and kind. Search()
// lists its request fields in the same order, so a new filter has to go into all four places.
const UINT kFilterCombos[] = {IDC_CF_ONLINE, IDC_CF_CLOUD, IDC_CF_PTZ, IDC_CF_ALARM};
const UINT kFilterLabels[] = {IDC_CF_ONLINE_LABEL, IDC_CF_CLOUD_LABEL, IDC_CF_PTZ_LABEL, IDC_CF_ALARM_LABEL};
const FilterKind kFilterKinds[] = {FilterKind::Online, FilterKind::Cloud, FilterKind::Ptz, FilterKind::Alarm};

// The session's device tree and the module's pick.
class SessionSource : public ChannelFindSource {
public:
    DWORD TreeStamp() override {
        // No session or no tree yet gives 0, the value m_treeStamp also starts with.
        SessionCaches* caches = CurrentCaches();
        return caches && caches->m_deviceTree ? caches->m_deviceTree->GetTick() : 0;
    }
    bool CopyTree(std::vector<DistrictInfo>& out) override {
        SessionCaches* caches = CurrentCaches();
        return caches && caches->LockDeviceTree(out) == DeviceTreeState::Ready;
    }
    void Picked(const DeviceInfo& device, const PickAction& action, CPanelView* view) override {
        if (action.kind == PickKind::PostNodeEvent) {
            if (SessionCaches* caches = CurrentCaches())
                caches->PostDeviceNodeEvent(device, action.nodeAction);
        } else if (action.kind == PickKind::PanelCommand && view) {
            // The panel takes the copy over when it answers 0.
            auto* copy = new DeviceInfo(device);
            // The pointer travels as a plain integer, so the receiver has to know it is a
            // DeviceInfo it must delete. Without a view nothing is allocated.
            if (view->SendCommand(kPanelPickCommand, reinterpret_cast<UINT_PTR>(copy), 0, nullptr) != 0)
                delete copy;
        }
    }
};

int ComboIndex(CWnd* dlg, UINT id) {
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected, so callers must expect a negative
    // index.
    return static_cast<int>(::SendDlgItemMessageW(dlg->m_hWnd, id, CB_GETCURSEL, 0, 0));
}

}  // namespace

CChannelFindDlg::CChannelFindDlg(CPanelView* view, int moduleKind, ChannelFindSource* source)
    : SkinnedPage(IDD_CHANNEL_FIND), m_view(view), m_moduleKind(moduleKind) {
    if (!source) {
        // m_ownSource is filled only here; a source passed in stays the caller's and must outlive
        // the page.
        m_ownSource = std::make_unique<SessionSource>();
        source = m_ownSource.get();
    }
    m_source = source;
}

CChannelFindDlg::~CChannelFindDlg() {
    if (m_hWnd)
        DestroyWindow();   // while the control objects still exist
}

BOOL CChannelFindDlg::OnInitDialog() {
    SkinnedPage::OnInitDialog();
    UseSkinFont();
    if (m_close.SubclassDlgItem(IDC_CF_CLOSE, this))   // the button owns its images
        m_close.SetImage(LoadGdiPlusImage(L"skin\\tab-close_on.png"), LoadGdiPlusImage(L"skin\\tab-close.png"));
    if (m_search.SubclassDlgItem(IDC_CF_SEARCH, this))
        StyleDialogButton(m_search);
    if (m_moreButton.SubclassDlgItem(IDC_CF_MORE, this))
        StyleDialogButton(m_moreButton);
    ::SendDlgItemMessageW(m_hWnd, IDC_CF_KEYWORD, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"请输入关键字"));
    FillFilters();
    CRect client;
    GetClientRect(&client);
    // The height of 100 is provisional, since Layout() below sets the real rectangle. The list
    // must exist before that call, because Layout() leaves out a list without a window.
    if (m_list.Create(CRect(0, 0, client.Width(), 100), this)) {
        m_list.SetDlgCtrlID(IDC_CF_LIST);
        const wchar_t* names[] = {L"设备名称", L"状态"};
        int width = client.Width() - 2 * kMarginPx;
        // Two thirds for the name and one third for the state: a client width of 304 leaves 300,
        // split into 200 and 100.
        const int widths[] = {width * 2 / 3, width / 3};
        m_list.SetColumns(names, widths, 2);
    }
    Layout(client.Width(), client.Height());
    return TRUE;
}

void CChannelFindDlg::FillFilters() {
    for (size_t i = 0; i < std::size(kFilterCombos); ++i) {
        HWND combo = ::GetDlgItem(m_hWnd, kFilterCombos[i]);
        for (const FilterChoice& choice : FilterChoices(kFilterKinds[i]))
            ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.text));
        ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
    }
}

void CChannelFindDlg::Reload() {
    // The stamp is read before the copy. If the tree changes in between, the page keeps the older
    // stamp and the next Reload() copies again instead of missing the change.
    DWORD stamp = m_source->TreeStamp();
    // An empty tree is fetched again even under an unchanged stamp.
    if (stamp == m_treeStamp && !m_tree.empty())
        return;
    std::vector<DistrictInfo> tree;
    // On failure the previous tree, stamp and combo entries all stay, still matching each other.
    if (!m_source->CopyTree(tree))
        return;
    m_tree = std::move(tree);
    m_treeStamp = stamp;
    HWND first = ::GetDlgItem(m_hWnd, IDC_CF_FIRST);
    ::SendMessageW(first, CB_RESETCONTENT, 0, 0);
    // Entries go in tree order, so the combo index is the index into m_tree. This needs a combo
    // without CBS_SORT.
    for (const DistrictInfo& d : m_tree) {
        CString name = AnsiToCString(d.name);
        ::SendMessageW(first, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    }
    ::SendMessageW(first, CB_SETCURSEL, 0, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the second level has to be filled by hand here.
    LoadSecondLevel();
}

// The pointer leads into m_tree and is valid until Reload() replaces the tree. Null when nothing
// is selected.
const DistrictInfo* CChannelFindDlg::FirstDistrict() const {
    int index = ComboIndex(const_cast<CChannelFindDlg*>(this), IDC_CF_FIRST);
    if (index < 0 || index >= static_cast<int>(m_tree.size()))
        return nullptr;
    return &m_tree[index];
}

void CChannelFindDlg::LoadSecondLevel() {
    HWND second = ::GetDlgItem(m_hWnd, IDC_CF_SECOND);
    ::SendMessageW(second, CB_RESETCONTENT, 0, 0);
    m_secondLevel.clear();
    ::SendMessageW(second, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kSecondLevelBlank));
    if (const DistrictInfo* first = FirstDistrict()) {
        for (const DistrictInfo& child : first->children) {
            m_secondLevel.push_back(child);
            CString name = AnsiToCString(child.name);
            ::SendMessageW(second, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
        }
    }
    ::SendMessageW(second, CB_SETCURSEL, kSecondLevelBlankIndex, 0);
}

void CChannelFindDlg::Search() {
    Request request;
    if (const DistrictInfo* first = FirstDistrict())
        request.firstKey = first->value;
    CString secondText;
    GetDlgItemText(IDC_CF_SECOND, secondText);
    // Looks the shown text up from the top of the list, as a whole string and ignoring case. Index
    // 2 means m_secondLevel[1]; the blank entry (0) and CB_ERR (-1) both leave secondKey unset.
    int second = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_CF_SECOND, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(secondText))));
    if (second >= 1 && second - 1 < static_cast<int>(m_secondLevel.size()))
        request.secondKey = m_secondLevel[second - 1].value;
    CString keyword;
    GetDlgItemText(IDC_CF_KEYWORD, keyword);
    request.keyword = RequestKeyword(keyword);
    // Same order as kFilterKinds, since the loop pairs them by index.
    int* values[] = {&request.online, &request.cloud, &request.ptz, &request.alarm};
    for (size_t i = 0; i < std::size(kFilterCombos); ++i)
        *values[i] = FilterValue(kFilterKinds[i], ComboIndex(this, kFilterCombos[i]));
    // Without a first-level key the result is empty and no search runs. The namespace must be
    // spelled out, because the member Search() hides the free function.
    m_results = request.firstKey.empty() ? std::vector<DeviceInfo>() : channelsearch::Search(m_tree, request);
    m_list.DeleteAllItems();
    // Row i shows m_results[i]; ResultAt() relies on this, so the rows must not be reordered on
    // their own.
    for (size_t i = 0; i < m_results.size(); ++i) {
        int row = m_list.InsertItem(static_cast<int>(i), AnsiToCString(m_results[i].name));
        m_list.SetItemText(row, 1, OnlineText(m_results[i]));
    }
}

const DeviceInfo* CChannelFindDlg::ResultAt(int row) const {
    if (row < 0 || row >= static_cast<int>(m_results.size()))
        return nullptr;
    return &m_results[row];
}

void CChannelFindDlg::PickRow(int row) {
    const DeviceInfo* device = ResultAt(row);
    if (!device)
        return;
    // The pointer leads into m_results, which another Search() would replace, so the source is
    // given a copy that does not depend on it.
    DeviceInfo copy = *device;
    m_source->Picked(copy, ActionForModule(m_moduleKind), m_view);
}

void CChannelFindDlg::ToggleMore() {
    m_more = !m_more;
    for (size_t i = 0; i < std::size(kFilterCombos); ++i) {
        ::ShowWindow(::GetDlgItem(m_hWnd, kFilterCombos[i]), m_more ? SW_SHOW : SW_HIDE);
        ::ShowWindow(::GetDlgItem(m_hWnd, kFilterLabels[i]), m_more ? SW_SHOW : SW_HIDE);
    }
    CRect client;
    GetClientRect(&client);
    // The lowest visible control has changed, so the list must move down or back up.
    Layout(client.Width(), client.Height());
}

void CChannelFindDlg::Layout(int cx, int cy) {
    // WM_SIZE can arrive before OnInitDialog() has made the controls, hence the window checks here
    // and below.
    if (!m_hWnd)
        return;
    if (m_close.m_hWnd) {
        CRect r;
        m_close.GetWindowRect(&r);
        // Keeps the button's size and pins it to the top right: with cx 300 and a 16 pixel button,
        // x is 282.
        m_close.MoveWindow(cx - r.Width() - kMarginPx, kMarginPx, r.Width(), r.Height());
    }
    if (!m_list.m_hWnd)
        return;
    // The list starts below the lowest visible row of controls.
    UINT lowest = m_more ? IDC_CF_ALARM : IDC_CF_SEARCH;
    CRect r;
    ::GetWindowRect(::GetDlgItem(m_hWnd, lowest), &r);
    // GetWindowRect answers in screen coordinates, while MoveWindow on a child takes the parent's
    // client coordinates.
    ScreenToClient(&r);
    int top = r.bottom + 6;
    // In a page too low for the list the height is held at 0 rather than going negative. With top
    // 96 and cy 400 it is 304.
    m_list.MoveWindow(kMarginPx, top, cx - 2 * kMarginPx, cy - top > 0 ? cy - top : 0);
}

// The page does not hide or destroy itself; it passes its own pointer to the parent and leaves the
// rest to it.
void CChannelFindDlg::Leave() {
    if (CWnd* parent = GetParent())
        parent->SendMessage(MSG_TAB_ACTIVATE_PAGE, reinterpret_cast<WPARAM>(this), 0);
}

// Enter starts a search. The base handler is not called, since in MFC it would end the dialog.
void CChannelFindDlg::OnOK() {
    Search();
}

void CChannelFindDlg::OnCancel() {
    Leave();
}

BOOL CChannelFindDlg::OnCommand(WPARAM wp, LPARAM lp) {
    switch (LOWORD(wp)) {
    case IDC_CF_SEARCH:
        if (HIWORD(wp) == BN_CLICKED) {
            Search();
            return TRUE;
        }
        break;
    case IDC_CF_MORE:
        if (HIWORD(wp) == BN_CLICKED) {
            ToggleMore();
            return TRUE;
        }
        break;
    case IDC_CF_CLOSE:
        if (HIWORD(wp) == BN_CLICKED) {
            Leave();
            return TRUE;
        }
        break;
    case IDC_CF_FIRST:
        // The combo already holds the new selection when this notification arrives, so
        // FirstDistrict() reads the right entry.
        if (HIWORD(wp) == CBN_SELCHANGE) {
            LoadSecondLevel();
            return TRUE;
        }
        break;
    }
    return SkinnedPage::OnCommand(wp, lp);
}

BOOL CChannelFindDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && m_list.m_hWnd && hdr->hwndFrom == m_list.m_hWnd) {
        if (hdr->code == NM_DBLCLK) {
            // iItem is -1 for a click beside the rows; ResultAt() turns that into null and nothing
            // is picked.
            PickRow(reinterpret_cast<NMITEMACTIVATE*>(lp)->iItem);
            return TRUE;
        }
        if (hdr->code == NM_RCLICK) {
            if (const DeviceInfo* device = ResultAt(reinterpret_cast<NMITEMACTIVATE*>(lp)->iItem)) {
                // The info dialog gets a tree of its own, so a Reload() while DoModal() pumps
                // messages cannot alter it.
                std::vector<DistrictInfo> tree = m_tree;
                CEquipInfoDlg info(*device, std::move(tree), this);
                info.DoModal();
            }
            return TRUE;
        }
    }
    return SkinnedPage::OnNotify(wp, lp, result);
}

LRESULT CChannelFindDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case MSG_TAB_SELECTED:
        Reload();
        return 0;
    case WM_SIZE:
        // Runs before the base sees the message; lp carries the new client width and height.
        Layout(LOWORD(lp), HIWORD(lp));
        break;
    }
    return SkinnedPage::WindowProc(message, wp, lp);
}

namespace {

// The left panel's mode becomes the page's module kind, which later decides what a pick does. If
// the window cannot be created, the page object is deleted and the caller gets null.
std::unique_ptr<CWnd> MakeChannelFindPage(CPanelView* view, CWnd* parent, const LeftPageEntry&, int mode) {
    auto page = std::make_unique<CChannelFindDlg>(view, mode);
    if (!page->CreatePage(parent))
        return nullptr;
    return page;
}

}  // namespace

void RegisterChannelFindPage() {
    RegisterLeftPage(LeftPageId::ChannelFind, MakeChannelFindPage);
}
