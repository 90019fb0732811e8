/*
 * Holds the edit, choice and information dialogs for devices on one skinned base. Each
 * OnInitDialog runs the base class first, then StyleChildren, then fills its own controls. The
 * edit and choice dialogs keep their result in a member that OnOK updates, so the caller reads it
 * after the dialog has closed. The information dialog shows the path to the device in a tree
 * beside a table of its properties.
 */
#include "shell/DeviceDialogs.h"

#include "common/TextConvert.h"
#include "resources/devicedlg_res.h"
#include "shell/DeviceDialogRules.h"
#include "widgets/MessageDlg.h"
#include "widgets/SkinTheme.h"

namespace {

constexpr int kInfoMarginPx = 10;
constexpr int kInfoTreeWidthPx = 200;
constexpr int kInfoBottomPx = 44;
constexpr int kInfoValueWidthPx = 160;

}  // namespace

BEGIN_MESSAGE_MAP(EquipDialogBase, plixDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

EquipDialogBase::EquipDialogBase(UINT templateId, CWnd* parent) : plixDialog(templateId, parent) {
    m_background.CreatePatternBrush(SkinTheme.hbmWndBg);
}

// Each button is looked up first, because the templates share this code and one may lack OK or
// Cancel. The loop then gives the font to every direct child that exists at this moment; controls
// created later are not reached.
void EquipDialogBase::StyleChildren() {
    if (::GetDlgItem(m_hWnd, IDOK) && m_ok.SubclassDlgItem(IDOK, this))
        StyleDialogButton(m_ok);
    if (::GetDlgItem(m_hWnd, IDCANCEL) && m_cancel.SubclassDlgItem(IDCANCEL, this))
        StyleDialogButton(m_cancel);
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        child->SetFont(&m_normalFont);
}

// The shared skin helper is asked first; when it gives no brush, the base class decides.
HBRUSH EquipDialogBase::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (HBRUSH brush = SkinStaticColor(dc->GetSafeHdc(), ctlColor, m_background))
        return brush;
    return plixDialog::OnCtlColor(dc, wnd, ctlColor);
}

// The value starts as the initial text, so a cancelled dialog still holds what it was given.
CLeftEquipDlgEdit::CLeftEquipDlgEdit(const CString& value, const CString& caption, const CString& prompt,
                                     CWnd* parent)
    : EquipDialogBase(IDD_EQUIP_EDIT, parent), m_value(value), m_initial(value), m_caption(caption), m_prompt(prompt) {}

BOOL CLeftEquipDlgEdit::OnInitDialog() {
    EquipDialogBase::OnInitDialog();
    StyleChildren();
    m_edit.SubclassCtrl(::GetDlgItem(m_hWnd, IDC_EQUIP_EDIT_VALUE), &m_normalFont, nullptr);
    m_edit.SetWindowText(m_initial);
    SetDlgItemText(IDC_EQUIP_EDIT_PROMPT, m_prompt);
    SetWindowText(m_caption);
    return TRUE;
}

void CLeftEquipDlgEdit::OnOK() {
    CString text;
    GetDlgItemText(IDC_EQUIP_EDIT_VALUE, text);
    CString message;
    // A refused name leaves the dialog open and m_value untouched, so the operator can correct the
    // text.
    if (!CheckEquipName(text, message)) {
        ShowMessageDlg(L"提示", message, true);
        return;
    }
    m_value = text;
    EquipDialogBase::OnOK();
}

CLeftEquipDlgCBox::CLeftEquipDlgCBox(const std::vector<EquipChoice>& entries, const CString& caption,
                                     const CString& prompt, CWnd* parent)
    : EquipDialogBase(IDD_EQUIP_CBOX, parent), m_entries(entries), m_caption(caption), m_prompt(prompt) {}

BOOL CLeftEquipDlgCBox::OnInitDialog() {
    EquipDialogBase::OnInitDialog();
    StyleChildren();
    HWND combo = ::GetDlgItem(m_hWnd, IDC_EQUIP_CBOX_LIST);
    for (const EquipChoice& entry : m_entries) {
        CString name = AnsiToCString(entry.name);
        auto index = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(name)));
        // CB_ADDSTRING answers a negative number on failure, and then there is no item to attach
        // the record to.
        if (index >= 0)
            ::SendMessageW(combo, CB_SETITEMDATA, index, reinterpret_cast<LPARAM>(entry.record));
    }
    // Preselects the first entry and notes it at once, so SelectedRecord agrees with the combo
    // even before OK.
    if (!m_entries.empty()) {
        ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
        m_selected = 0;
    }
    SetDlgItemText(IDC_EQUIP_CBOX_PROMPT, m_prompt);
    SetWindowText(m_caption);
    return TRUE;
}

void CLeftEquipDlgCBox::OnOK() {
    // CB_GETCURSEL gives -1 when nothing is selected, which SelectedRecord turns into null.
    m_selected = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_EQUIP_CBOX_LIST, CB_GETCURSEL, 0, 0));
    EquipDialogBase::OnOK();
}

// Uses the combo index directly on m_entries, so the combo must keep the order in which the
// entries were added; a sorted list would pair names with the wrong records.
void* CLeftEquipDlgCBox::SelectedRecord() const {
    return m_selected >= 0 && m_selected < static_cast<int>(m_entries.size()) ? m_entries[m_selected].record
                                                                               : nullptr;
}

CEquipInfoDlg::CEquipInfoDlg(const DeviceInfo& device, std::vector<DistrictInfo> tree, CWnd* parent)
    : EquipDialogBase(IDD_EQUIP_INFO, parent), m_device(device), m_districts(std::move(tree)) {}

BOOL CEquipInfoDlg::OnInitDialog() {
    EquipDialogBase::OnInitDialog();
    StyleChildren();
    SetWindowText(AnsiToCString(m_device.name));
    CRect client;
    GetClientRect(&client);
    // The tree spans x from 10 to 210 and the report starts at 220, leaving a 10-pixel gap. Both
    // end 44 pixels above the client area's bottom.
    CRect treeRect(kInfoMarginPx, plixDialog::kCaptionHeight + kInfoMarginPx, kInfoMarginPx + kInfoTreeWidthPx,
                   client.bottom - kInfoBottomPx);
    CRect reportRect(treeRect.right + kInfoMarginPx, treeRect.top, client.right - kInfoMarginPx, treeRect.bottom);
    // Filled only when the window was created; a failed tree does not keep the report from being
    // tried.
    if (m_tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES, treeRect, this, IDC_EQUIP_INFO_TREE)) {
        m_tree.InitImageList();
        FillTree();
    }
    if (m_report.Create(reportRect, this)) {
        m_report.SetDlgCtrlID(IDC_EQUIP_INFO_REPORT);
        FillReport();
    }
    return TRUE;
}

void CEquipInfoDlg::FillTree() {
    // An empty district list is shown as a failed fetch, in a single line without node data.
    if (m_districts.empty()) {
        m_tree.InsertItem(L"获取用户节点失败");
        return;
    }
    DeviceLocation where = LocateDevice(m_districts, m_device);
    EquipNodeData* rootNode = m_tree.AllocNodeData();
    rootNode->kind = EquipNodeKind::Root;
    HTREEITEM parent = m_tree.InsertNode(L"用户设备", rootNode);
    HTREEITEM root = parent;
    for (const DistrictInfo& d : where.districts) {
        EquipNodeData* node = m_tree.AllocNodeData();
        node->kind = EquipNodeKind::District;
        // The node is handed a fresh copy, because the location it comes from ends with this
        // function.
        node->Own(new DistrictInfo(d));
        // The new item becomes the parent of the next, so the districts nest from the top down and
        // the recorder ends up under the last one.
        parent = m_tree.InsertNode(AnsiToCString(d.name), node, parent);
    }
    if (where.hasRecorder) {
        EquipNodeData* node = m_tree.AllocNodeData();
        node->kind = EquipNodeKind::Recorder;
        node->Own(new DeviceInfo(where.recorder));
        m_tree.InsertNode(AnsiToCString(where.recorder.name), node, parent);
    }
    // Runs after all inserts, since an item without children cannot expand. Each item here has at
    // most one child, so following the first child reaches the whole chain.
    for (HTREEITEM item = root; item; item = m_tree.GetChildItem(item))
        m_tree.Expand(item, TVE_EXPAND);
}

void CEquipInfoDlg::FillReport() {
    const wchar_t* names[] = {L"属性", L"值"};
    const int widths[] = {0, kInfoValueWidthPx};   // the name column takes the rest
    m_report.m_proportional = 0;
    m_report.SetColumns(names, widths, 2);
    int row = 0;
    for (const auto& property : DevicePropertyRows(m_device)) {
        // InsertItem fills the name column and SetItemText the value beside it; the row counter
        // keeps the order of the property list.
        m_report.InsertItem(row, property.first);
        m_report.SetItemText(row, 1, property.second);
        ++row;
    }
}
