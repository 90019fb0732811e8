/*
 * Small dialogs: a delete confirmation, a save folder chooser, a pop-up frame that hosts another
 * window, a device name list and the about box. The folder chooser reads and writes its settings
 * through an installed store, or through a process-wide copy when there is none. The pop-up takes
 * the hosted window as its child, tells the owner once when it closes and then deletes itself,
 * while the other dialogs run modally.
 */
#include "widgets/CommonDialogs.h"

#include <shlobj.h>

#include <algorithm>

#include "common/FileHelpers.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "resources/widgets_res.h"
#include "widgets/MessageDlg.h"
#include "widgets/PopOuts.h"
#include "widgets/SkinTheme.h"
#include "widgets/WidgetIds.h"

BEGIN_MESSAGE_MAP(CSaveCfmDlg, plixDialog)
    ON_EN_CHANGE(IDC_SAVE_PATH, &CSaveCfmDlg::OnPathChanged)
    ON_BN_CLICKED(IDC_SAVE_BROWSE, &CSaveCfmDlg::OnBrowse)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDlgForPopup, plixDialog)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

SaveFolderSettings& GetSaveFolderSettings() {
    static SaveFolderSettings settings;
    return settings;
}

namespace {

// Null until InstallSaveFolderStore is called; the store must stay alive as long as it is
// installed. Without one, settings last only until the process ends.
SaveFolderStore* g_saveFolderStore = nullptr;   // borrowed from the shell

SaveFolderSettings LoadSaveFolders() {
    return g_saveFolderStore ? g_saveFolderStore->Load() : GetSaveFolderSettings();
}

bool StoreSaveFolders(const SaveFolderSettings& settings) {
    if (g_saveFolderStore) return g_saveFolderStore->Save(settings);
    GetSaveFolderSettings() = settings;
    return true;
}

}  // namespace

void InstallSaveFolderStore(SaveFolderStore* store) { g_saveFolderStore = store; }

// A kind outside 0 to 2 gets the folder of kind 0, the same clamping as in AskSavePath.
LPCWSTR DefaultSaveFolder(int kind) {
    static const LPCWSTR defaults[3] = {L".\\cache\\snap\\", L".\\cache\\record\\", L".\\cache\\download\\"};
    return defaults[kind < 0 || kind > 2 ? 0 : kind];
}

// ---- CDeleteCfmDlg ----

CDeleteCfmDlg::CDeleteCfmDlg(CWnd* owner) : plixDialog(IDD_DELETE_CFM_DLG, owner) {}

void CDeleteCfmDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_CFM_CHECK, m_check);
    DDX_Control(dx, IDC_DELETE_TEXT, m_text);
}

BOOL CDeleteCfmDlg::OnInitDialog() {
    plixDialog::OnInitDialog();
    SetWindowText(L"请确认！");
    LOGFONTW lf = {};
    if (CFont* current = m_text.GetFont()) current->GetLogFont(&lf);
    lf.lfHeight = 30;
    m_bigFont.CreateFontIndirect(&lf);
    m_text.SetFont(&m_bigFont);
    // Needs m_bigFont, and comes before the centring because it may widen the dialog.
    FitTextToFont();
    CenterWindow();   // over the window that asked, not at the screen's corner
    return TRUE;
}

void CDeleteCfmDlg::FitTextToFont() {
    // The template's box is sized for the dialog font: in the big font the question lost its
    // last characters ("吗？"). The box takes the text's width, centred, the dialog widening if
    // it must.
    CString text;
    m_text.GetWindowText(text);
    CClientDC dc(&m_text);
    // A new DC does not carry the control's font, so the big font is selected for measuring and
    // taken out again before the DC goes.
    CFont* old = dc.SelectObject(&m_bigFont);
    CSize extent = dc.GetTextExtent(text);
    dc.SelectObject(old);
    CRect box, client, window;
    m_text.GetWindowRect(&box);
    ScreenToClient(&box);
    GetClientRect(&client);
    int width = extent.cx + 8;
    // Keeps 8 pixels free on each side. A text 400 wide needs 408; in a 300-wide client only 284
    // are free, so the dialog grows by 124, the check box and buttons move right by 62, and the
    // text starts at (424 - 408) / 2 = 8.
    if (width > client.Width() - 16) {
        GetWindowRect(&window);
        int grow = width - (client.Width() - 16);
        SetWindowPos(nullptr, 0, 0, window.Width() + grow, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(&client);
        for (int id : {IDC_CFM_CHECK, IDOK, IDCANCEL}) {
            if (CWnd* child = GetDlgItem(id)) {
                CRect r;
                child->GetWindowRect(&r);
                ScreenToClient(&r);
                child->SetWindowPos(nullptr, r.left + grow / 2, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            }
        }
    }
    m_text.MoveWindow((client.Width() - width) / 2, box.top, width, std::max<int>(box.Height(), extent.cy + 4));
}

void CDeleteCfmDlg::OnOK() {
    // The caller tells the two agreements apart by the result: IDYES with the box checked,
    // otherwise what the base class returns for OK.
    if (m_check.GetCheck() == BST_CHECKED) EndDialog(IDYES);
    else plixDialog::OnOK();
}

// ---- CSaveCfmDlg ----

CSaveCfmDlg::CSaveCfmDlg() : plixDialog(IDD_SAVE_CFM_DLG, nullptr) {}

void CSaveCfmDlg::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_CFM_CHECK, m_check); }

CString CSaveCfmDlg::AskSavePath(int kind) {
    m_kind = kind < 0 || kind > 2 ? 0 : kind;
    SaveFolderSettings s = LoadSaveFolders();
    LPCWSTR stored = s.folders[m_kind][0] ? s.folders[m_kind] : DefaultSaveFolder(m_kind);
    // No dialog is shown for a kind whose question was switched off; its stored folder, or the
    // default if none is stored, is the answer.
    if (s.dontAsk[m_kind]) return stored;
    // The edit box starts with the stored folder, not the default, so with nothing stored it is
    // empty and OK starts disabled.
    lstrcpynW(m_path, s.folders[m_kind], (int)std::size(m_path));
    // An empty string tells the caller that no folder was chosen.
    if (DoModal() != IDOK) return CString();
    return m_path;
}

BOOL CSaveCfmDlg::OnInitDialog() {
    plixDialog::OnInitDialog();
    CenterWindow();
    SetDlgItemText(IDC_SAVE_PATH, m_path);
    GetDlgItem(IDOK)->EnableWindow(m_path[0] != 0);
    GetDlgItem(IDOK)->SetFont(&m_titleFont);
    m_check.SetFont(&m_titleFont);
    return TRUE;
}

void CSaveCfmDlg::OnPathChanged() {
    CString text;
    GetDlgItemText(IDC_SAVE_PATH, text);
    text.Trim();
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(!text.IsEmpty());
}

void CSaveCfmDlg::OnBrowse() {
    BROWSEINFOW bi = {};
    bi.hwndOwner = m_hWnd;
    bi.lpszTitle = L"请选择一个文件夹：";
    bi.ulFlags = 0x53;
    LPITEMIDLIST list = ::SHBrowseForFolderW(&bi);
    if (!list) return;
    WCHAR path[MAX_PATH] = {};
    // A virtual shell folder has no file system path; the edit box then keeps its text. The item
    // list is freed either way.
    if (::SHGetPathFromIDListW(list, path) && path[0]) SetDlgItemText(IDC_SAVE_PATH, path);
    ::CoTaskMemFree(list);
}

void CSaveCfmDlg::OnOK() {
    CString text;
    GetDlgItemText(IDC_SAVE_PATH, text);
    // The result ends in a backslash like the default folders, so a file name can be appended
    // directly: D:\snap becomes D:\snap\.
    if (text.Right(1) != L"\\") text += L"\\";
    lstrcpynW(m_path, text, (int)std::size(m_path));
    DWORD attributes = ::GetFileAttributesW(m_path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // A folder that cannot be made is not a choice: say so and let the user pick again.
        if (!CreateDirectoryPath(WideToAnsi(m_path))) {
            CString message;
            message.Format(L"无法创建目录：%s", m_path);
            ShowErrorDlg(L"提示", message);
            // Returning without the base call keeps the dialog open.
            return;
        }
    }
    if (m_check.GetCheck() == BST_CHECKED) {
        // Loaded afresh so that saving this kind's folder keeps the entries of the other two.
        SaveFolderSettings s = LoadSaveFolders();
        lstrcpynW(s.folders[m_kind], m_path, 260);
        s.dontAsk[m_kind] = 1;
        // A failed save is only logged: the chosen folder still holds for this call, but the
        // question may come again.
        if (!StoreSaveFolders(s)) WriteRunLog(L"目录选择：无法保存 %s", m_path);
    }
    plixDialog::OnOK();
}

HBRUSH CSaveCfmDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The base class runs first for its own setup of the DC; only the check box's brush is
    // replaced.
    HBRUSH brush = plixDialog::OnCtlColor(dc, wnd, ctlColor);
    if (wnd && wnd->m_hWnd == m_check.m_hWnd) return m_lightBrush;
    return brush;
}

// ---- CDlgForPopup ----

CDlgForPopup::CDlgForPopup(CWnd* hosted, CWnd* owner, const RECT& screenRect)
    : plixDialog(IDD_POPUP_DLG, nullptr), m_hosted(hosted), m_owner(owner), m_rect(screenRect) {}

// The object must be made with new, because it ends in delete this. After FALSE the pointer is no
// longer valid.
BOOL CDlgForPopup::Open() {
    if (!Create(IDD_POPUP_DLG, nullptr)) {
        delete this;   // no window was made: nothing else will delete it
        return FALSE;
    }
    SetWindowText(L"弹出窗口");
    if (m_owner && m_owner->m_hWnd) popouts::Register(m_hWnd, m_owner->m_hWnd);
    if (m_hosted) {
        // The style changes before SetParent, since Windows expects a window to be WS_CHILD before
        // it gets a parent.
        m_hosted->ModifyStyle(WS_POPUP, WS_CHILD);
        m_hosted->SetParent(this);
        m_hosted->ShowWindow(SW_SHOW);
    }
    ShowWindow(SW_SHOW);
    return TRUE;
}

int CDlgForPopup::OnCreate(LPCREATESTRUCT cs) {
    ModifyStyle(WS_SYSMENU, 0);
    GetWindowText(m_caption);
    if (CDialog::OnCreate(cs) == -1) return -1;
    // For a top-level window this sets the owner, not the parent: the pop-up stays above the main
    // window and is destroyed with it.
    if (CWnd* main = AfxGetMainWnd()) ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)main->m_hWnd);
    // Done before the resize below, so that OnSize fits the hosted window in this client area's
    // coordinates. Only the size of m_rect is applied here, not its position.
    if (m_hosted && m_hosted->m_hWnd) m_hosted->SetParent(this);
    SetWindowPos(nullptr, 0, 0, m_rect.Width(), m_rect.Height(), SWP_NOMOVE | SWP_NOZORDER);
    return 0;
}

BOOL CDlgForPopup::OnInitDialog() {
    plixDialog::OnInitDialog();
    if (!(GetStyle() & WS_CHILD)) SetWindowPos(&CWnd::wndTopMost(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
}

void CDlgForPopup::OnSize(UINT type, int cx, int cy) {
    plixDialog::OnSize(type, cx, cy);
    if (m_hosted && m_hosted->m_hWnd) m_hosted->MoveWindow(0, 0, cx, cy);
}

BOOL CDlgForPopup::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        // Escape takes the same way as the close button, through OnClose. The stock cancel
        // handling calls EndDialog, which hides a modeless dialog but does not destroy it.
        PostMessage(WM_CLOSE);
        return TRUE;
    }
    return plixDialog::PreTranslateMessage(pMsg);
}

void CDlgForPopup::GiveBack() {
    CWnd* owner = m_owner;
    m_owner = nullptr;   // the owner hears about it once
    // Sent, not posted: the owner can take the hosted window back before this call returns. A
    // window still parented here is destroyed with the pop-up.
    if (owner && owner->m_hWnd) owner->SendMessage(MSG_POPUP_CLOSED, (WPARAM)m_hosted, 0);
}

void CDlgForPopup::OnClose() {
    GiveBack();
    DestroyWindow();
}

void CDlgForPopup::OnDestroy() {
    popouts::Forget(m_hWnd);
    plixDialog::OnDestroy();
    // Covers a destruction that did not pass through OnClose, such as that of the owning main
    // window; after OnClose m_owner is null and nothing is sent.
    GiveBack();
}

// The one place the pop-up deletes itself: after its window is gone.
void CDlgForPopup::PostNcDestroy() { delete this; }

// ---- CDlgPollDeviceList ----

CDlgPollDeviceList::CDlgPollDeviceList(const std::vector<std::string>* names, CWnd* parent)
    : CDialog(IDD_POLL_DEVICE_LIST, parent), m_names(names) {}

void CDlgPollDeviceList::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_POLL_LIST, m_list); }

BOOL CDlgPollDeviceList::OnInitDialog() {
    CDialog::OnInitDialog();
    // The names are borrowed, so the vector must outlive the dialog; a null pointer leaves the
    // list empty.
    if (m_names) {
        for (const std::string& name : *m_names) m_list.AddString(CString(AnsiToWide(name.c_str())));
    }
    return TRUE;
}

INT_PTR ShowPollDeviceList(const std::vector<std::string>& names) {
    CDlgPollDeviceList dlg(&names);
    return dlg.DoModal();
}

void ShowAboutDlg() {
    CDialogEx about(IDD_ABOUTBOX);
    about.DoModal();
}
