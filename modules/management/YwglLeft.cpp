/*
 * Runs a dialog page with a search field, a device tree and a GIF button, and tells the panel
 * window which device's GIFs to show. Receiver messages go to m_pageTree, which works on m_tree.
 * Clicks and selection changes end in ShowDeviceOf, which sends the device number to the panel.
 * The button and a double-click meet in OpenGifDialog, which records the new GIF and then asks the
 * panel to show that device's list again.
 */
#include "modules/management/YwglLeft.h"

#include <windowsx.h>
#undef SubclassWindow  // windowsx.h's macro would replace CWnd::SubclassWindow

#include <algorithm>

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "modules/management/YwglGifStore.h"
#include "modules/management/YwglRules.h"
#include "resources/ywgl_res.h"
#include "shell/AppMessages.h"
#include "shell/LxhfBatchDlg.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "video/CCreateGifDlg.h"
#include "widgets/MessageDlg.h"
#include "widgets/SkinTheme.h"
#include "widgets/plixLabel.h"
#include "widgets/plixTabPanel.h"

BEGIN_MESSAGE_MAP(CYWGLDlgLeft_Equipment, plixDialog)
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_YWGL_MAKE_GIF, &CYWGLDlgLeft_Equipment::OnMakeGif)
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_YWGL_TREE_DOWNLOAD, &CYWGLDlgLeft_Equipment::OpenRecentDownloads)
    ON_MESSAGE(MSG_RECEIVER_RESULT, &CYWGLDlgLeft_Equipment::OnReceiverResult)
    ON_MESSAGE(MSG_TAB_SELECTED, &CYWGLDlgLeft_Equipment::OnTabSelected)
END_MESSAGE_MAP()

namespace {

// The playback tree's form; recorders are kinds of their own.
PageTreeSetup BusinessTreeSetup() {
    PageTreeSetup setup = PageTreeSetup::RecordingsForm();
    setup.options.recorders = true;
    return setup;
}

}  // namespace

// m_tree must stay declared before m_pageTree: members are built in declaration order, and
// m_pageTree is given m_tree here.
CYWGLDlgLeft_Equipment::CYWGLDlgLeft_Equipment(CPanelView* view)
    : plixDialog(IDD_YWGL_LEFT, nullptr), m_view(view), m_pageTree(m_tree, BusinessTreeSetup()) {}

CYWGLDlgLeft_Equipment::~CYWGLDlgLeft_Equipment() = default;

std::unique_ptr<CWnd> CYWGLDlgLeft_Equipment::Make(CPanelView* view, CWnd* parent, const LeftPageEntry&, int) {
    auto page = std::make_unique<CYWGLDlgLeft_Equipment>(view);
    // When the window cannot be created the page object is destroyed on return, and the caller
    // gets null.
    if (!page->Build(parent)) return nullptr;
    return page;
}

BOOL CYWGLDlgLeft_Equipment::Build(CWnd* parent) { return Create(IDD_YWGL_LEFT, parent); }

CString CYWGLDlgLeft_Equipment::GifFolder() { return L".\\cache\\gif"; }

BOOL CYWGLDlgLeft_Equipment::OnInitDialog() {
    plixDialog::OnInitDialog();
    SetBkBitmap(SkinTheme.hbmWndBg);
    CRect box(0, 0, 200, 400);
    // The template's placeholder only lends its position and control id. It is destroyed before
    // the real tree is created, so the id that OnNotify tests belongs to one control. Without a
    // placeholder the default box is used.
    if (CWnd* placeholder = GetDlgItem(IDC_YWGL_TREE)) {
        placeholder->GetWindowRect(&box);
        ScreenToClient(&box);
        placeholder->DestroyWindow();
    }
    m_tree.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, box, this, IDC_YWGL_TREE);
    m_tree.InitImageList();
    ::SendMessageW(::GetDlgItem(m_hWnd, IDC_YWGL_SEARCH), EM_SETCUEBANNER, TRUE, LPARAM(L"请输入关键字"));
    // Set before Start, so a state reported while Start runs already reaches the status line.
    m_pageTree.onState = [this](DeviceTreeState state) {
        SetDlgItemText(IDC_YWGL_STATUS, state == DeviceTreeState::Loading ? L"设备树数据正在获取中" : L"");
    };
    m_pageTree.Start(m_hWnd);
    return TRUE;
}

void CYWGLDlgLeft_Equipment::OnSize(UINT type, int cx, int cy) {
    plixDialog::OnSize(type, cx, cy);
    // WM_SIZE can arrive while the dialog is being created, before OnInitDialog has made the tree.
    if (!m_tree.m_hWnd) return;
    const int pad = 6, edit = 22, status = 18, button = 26;
    if (CWnd* w = GetDlgItem(IDC_YWGL_SEARCH)) w->MoveWindow(pad, pad, cx - 2 * pad, edit);
    if (CWnd* w = GetDlgItem(IDC_YWGL_STATUS)) w->MoveWindow(pad, pad + edit + 2, cx - 2 * pad, status);
    int treeTop = pad + edit + status + 4;
    // For cy = 400 the tree starts at 50 and is 400 - 50 - 26 - 12 = 312 high. It ends at 362, one
    // pad above the button at 368. The max keeps the height from going negative in a very low
    // window.
    m_tree.MoveWindow(pad, treeTop, cx - 2 * pad, std::max(0, cy - treeTop - button - 2 * pad));
    if (CWnd* w = GetDlgItem(IDC_YWGL_MAKE_GIF)) w->MoveWindow(pad, cy - button - pad, cx - 2 * pad, button);
}

LRESULT CYWGLDlgLeft_Equipment::OnReceiverResult(WPARAM wp, LPARAM) {
    m_pageTree.Handle(reinterpret_cast<Receiver*>(wp));
    return 0;
}

LRESULT CYWGLDlgLeft_Equipment::OnTabSelected(WPARAM, LPARAM) {
    m_pageTree.Refresh();
    return 0;
}

HTREEITEM CYWGLDlgLeft_Equipment::ItemAtCursor() {
    DWORD pos = ::GetMessagePos();
    // GetMessagePos gives the screen position at the time of the message, not the cursor's present
    // one. The signed macros matter on a monitor left of or above the primary one, where
    // coordinates are negative.
    CPoint pt(GET_X_LPARAM(pos), GET_Y_LPARAM(pos));
    m_tree.ScreenToClient(&pt);
    UINT flags = 0;
    HTREEITEM item = m_tree.HitTest(pt, &flags);
    // TVHT_ONITEM covers the icon, the label and the state icon, so a click on the blank part of a
    // row gives null.
    return item && (flags & TVHT_ONITEM) ? item : nullptr;
}

void CYWGLDlgLeft_Equipment::ShowDeviceOf(HTREEITEM item) {
    EquipNodeData* node = item ? m_tree.NodeData(item) : nullptr;
    DeviceInfo* device = node && node->kind == EquipNodeKind::Device ? node->As<DeviceInfo>() : nullptr;
    // Districts, users and an empty selection leave the list pane as it is.
    if (!device) return;
    if (SessionCaches* caches = CurrentCaches()) caches->NotifyDeviceSelected(device->value.c_str());
    // The panel gets the address of this local string. That works because SendMessageW returns
    // only after the message is handled; a posted message would find the string gone, and the
    // receiver must copy the text if it needs it later.
    CString number = AnsiToCString(device->value);
    if (m_view && m_view->Dispatcher() && m_view->Dispatcher()->PanelWindow())
        ::SendMessageW(m_view->Dispatcher()->PanelWindow(), ywgl::MSG_YWGL_SHOW_GIFS, 0, LPARAM(&number));
}

HTREEITEM CYWGLDlgLeft_Equipment::FindNext() {
    CString keyword;
    GetDlgItemText(IDC_YWGL_SEARCH, keyword);
    keyword.Trim();
    if (keyword.IsEmpty() || !m_tree.m_hWnd) return nullptr;
    HTREEITEM found = m_tree.FindAndSelect(keyword);   // a device found shows its GIFs, as a click does
    WriteRunLog(L"business management: 查找 %s：%s", keyword.GetString(), found ? L"找到" : L"没有");
    return found;
}

BOOL CYWGLDlgLeft_Equipment::PreTranslateMessage(MSG* msg) {
    // Caught before the dialog's own keyboard handling, which would turn Enter into the default
    // button's command.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
        if (CWnd* search = GetDlgItem(IDC_YWGL_SEARCH); search && msg->hwnd == search->m_hWnd) {
            FindNext();
            return TRUE;
        }
    return plixDialog::PreTranslateMessage(msg);
}

BOOL CYWGLDlgLeft_Equipment::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lp);
    if (plixLookUpCtrl::IsSearch(nm, IDC_YWGL_SEARCH)) {
        FindNext();
        *result = 0;
        return TRUE;
    }
    if (nm->idFrom != IDC_YWGL_TREE) return plixDialog::OnNotify(wp, lp, result);
    switch (int(nm->code)) {
    case int(NM_CLICK):
        if (HTREEITEM item = ItemAtCursor()) {
            m_tree.SelectItem(item);
            // Called directly as well, because a click on the item already selected raises no
            // selection change.
            ShowDeviceOf(item);
        }
        *result = 0;
        return TRUE;
    case int(NM_DBLCLK):
        // The dialog works on the selected item. The result of 1 keeps the tree from expanding or
        // collapsing the node as it does by default on a double-click.
        OpenGifDialog();
        *result = 1;
        return TRUE;
    case int(TVN_SELCHANGEDW):
        // This also covers selections made with the keyboard or by a search.
        ShowDeviceOf(reinterpret_cast<NMTREEVIEWW*>(lp)->itemNew.hItem);
        return plixDialog::OnNotify(wp, lp, result);
    case int(NM_RCLICK):
    case -27:
    case -28:
        *result = 0;
        return TRUE;
    default:
        return plixDialog::OnNotify(wp, lp, result);
    }
}

void CYWGLDlgLeft_Equipment::OnContextMenu(CWnd*, CPoint pt) {
    HTREEITEM item = ItemAtCursor();
    EquipNodeData* node = item ? m_tree.NodeData(item) : nullptr;
    if (!node || node->kind != EquipNodeKind::Device) return;
    // The menu command reads the tree's selection, not the item under the cursor, so the item has
    // to be selected before the menu opens.
    m_tree.SelectItem(item);
    CMenu menu;
    if (!menu.LoadMenu(IDR_YWGL_TREE_MENU)) return;
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CYWGLDlgLeft_Equipment::OnMakeGif() { OpenGifDialog(); }

void CYWGLDlgLeft_Equipment::OpenRecentDownloads() {
    HTREEITEM item = m_tree.GetSelectedItem();
    EquipNodeData* node = item ? m_tree.NodeData(item) : nullptr;
    DeviceInfo* device = node && node->kind == EquipNodeKind::Device ? node->As<DeviceInfo>() : nullptr;
    // The selection is read afresh when the command arrives and may no longer be a device.
    if (!device) return;
    DeviceInfo chosen = *device;   // the tree may be rebuilt while the dialog runs
    RunRecentDownloads(chosen, this);
}

INT_PTR CYWGLDlgLeft_Equipment::RunGifDialog(CCreateGifDlg& dialog) { return dialog.DoModal(); }

void CYWGLDlgLeft_Equipment::ShowError(LPCWSTR caption, LPCWSTR text) { ShowErrorDlg(caption, text); }

void CYWGLDlgLeft_Equipment::OpenGifDialog() {
    HTREEITEM item = m_tree.GetSelectedItem();
    EquipNodeData* node = item ? m_tree.NodeData(item) : nullptr;
    DeviceInfo* device = node ? node->As<DeviceInfo>() : nullptr;
    // device is dereferenced after the switch without another test, so ChooseGifDialog must answer
    // Open only when its last argument is true. Root merely fills the kind when nothing is
    // selected.
    switch (ywgl::ChooseGifDialog(node != nullptr, node ? node->kind : EquipNodeKind::Root, device != nullptr)) {
    case ywgl::GifDialogChoice::NoSelection:
        ShowError(L"错误！", L"请选择设备节点！");
        return;
    case ywgl::GifDialogChoice::WrongKind:
        ShowError(L"错误！", L"请选择设备或者用户节点！");
        return;
    case ywgl::GifDialogChoice::Open:
        break;
    }
    DeviceInfo channel = *device;   // the tree may be rebuilt while the dialog runs
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    // The path is fixed before the dialog opens, and the same string goes to the dialog and into
    // the record. CreateDirectoryW makes one level at a time, so the parent folder comes first; an
    // already existing folder is no obstacle, as the results are ignored.
    CString output = ywgl::GifOutputPath(GifFolder(), AnsiToCString(channel.name), now);
    ::CreateDirectoryW(L".\\cache", nullptr);
    ::CreateDirectoryW(GifFolder(), nullptr);
    CCreateGifDlg dialog(channel, output, this);
    // Any result other than IDOK leaves the database and the list pane untouched.
    if (RunGifDialog(dialog) != IDOK) return;
    GifRow gif;
    gif.devNum = AnsiToCString(channel.value);
    gif.filePath = output;
    gif.startDate = dialog.StartDateText();
    gif.endDate = dialog.EndDateText();
    // The record is written before the panel is told, so a list loaded in answer to the message
    // can already hold the new GIF.
    ywgl::AddDeviceGif(CurrentSession().userName, gif, GifFolder());
    if (m_view && m_view->Dispatcher() && m_view->Dispatcher()->PanelWindow())
        ::SendMessageW(m_view->Dispatcher()->PanelWindow(), ywgl::MSG_YWGL_SHOW_GIFS, 0, LPARAM(&gif.devNum));
}
