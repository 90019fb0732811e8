/*
 * Three modal dialogs that let the operator pick a list entry, a project or a business group. Each
 * fills its control in OnInitDialog, keeps the choice in a member when it is confirmed, and the
 * caller reads it after DoModal returns. The project and group dialogs take their data through a
 * replaceable source and fall back to the session caches when the caller passes none. The group
 * dialog also does the adding before it closes, so a true Run means the device was accepted.
 */
#include "modules/preview/SpylSelectDlgs.h"

#include "common/TextConvert.h"
#include "resources/spylright_res.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "widgets/MessageDlg.h"

namespace {

constexpr int kMarginPx = 10;
constexpr int kButtonRowPx = 44;

// True only when the tree is Ready; without session caches out stays untouched.
bool CacheDistricts(std::vector<DistrictInfo>& out) {
    SessionCaches* caches = CurrentCaches();
    return caches && caches->LockDeviceTree(out) == DeviceTreeState::Ready;
}

class SessionGroups : public BusinessGroups {
public:
    int List(std::vector<std::pair<int, CString>>& out) override {
        SessionCaches* caches = CurrentCaches();
        return caches ? caches->GetBusinessGroups(out) : 0;
    }
    int Create(const CString& name) override {
        SessionCaches* caches = CurrentCaches();
        if (!caches)
            return -1;
        // The new id comes back inside the receiver, so it is copied to result before ReleaseAll.
        // A success that brings no id still counts as -1.
        SyncReceiver receiver;
        bool ok = caches->CreateBusinessGroup(name, &receiver);
        const int* id = receiver.GetExtra();
        int result = ok && id ? *id : -1;
        receiver.ReleaseAll();
        return result;
    }
    int AddDevice(int groupId, const std::string& deviceNum, CString& message) override {
        SessionCaches* caches = CurrentCaches();
        return caches ? caches->AddDeviceToBusinessGroup(groupId, deviceNum, message) : 0;
    }
};

}  // namespace

// m_entries is a reference: the caller's vector must live until the dialog is done.
CSplyRightCtrlDlgCBox::CSplyRightCtrlDlgCBox(const CString& title, const CString& label,
                                             const std::vector<spyl::ChoiceEntry>& entries, CWnd* parent)
    : EquipDialogBase(IDD_SPLY_CBOX, parent), m_title(title), m_label(label), m_entries(entries) {}

BOOL CSplyRightCtrlDlgCBox::OnInitDialog() {
    EquipDialogBase::OnInitDialog();
    StyleChildren();
    if (m_okButton.SubclassDlgItem(IDC_SPLY_CBOX_OK, this))
        StyleDialogButton(m_okButton);
    SetWindowText(m_title);
    SetDlgItemText(IDC_SPLY_CBOX_LABEL, m_label);
    HWND combo = ::GetDlgItem(m_hWnd, IDC_SPLY_CBOX_LIST);
    for (const spyl::ChoiceEntry& entry : m_entries) {
        CString text = entry.name;
        // An entry without a name is listed by its number: id 7 shows as "7".
        if (text.IsEmpty())
            text.Format(L"%d", entry.id);
        // CB_ADDSTRING returns the row, or a negative value on failure. The id travels with the
        // row as item data, so the choice depends neither on row order nor on the text.
        auto index = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(text)));
        if (index >= 0)
            ::SendMessageW(combo, CB_SETITEMDATA, index, entry.id);
    }
    ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
    return TRUE;
}

BOOL CSplyRightCtrlDlgCBox::OnCommand(WPARAM wp, LPARAM lp) {
    if (LOWORD(wp) == IDC_SPLY_CBOX_OK && HIWORD(wp) == BN_CLICKED) {
        HWND combo = ::GetDlgItem(m_hWnd, IDC_SPLY_CBOX_LIST);
        auto index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
        // With an empty list CB_GETCURSEL gives CB_ERR: m_chosenId keeps its value and the dialog
        // still ends with IDOK.
        if (index >= 0)
            m_chosenId = static_cast<int>(::SendMessageW(combo, CB_GETITEMDATA, index, 0));
        EndDialog(IDOK);
        return TRUE;
    }
    return EquipDialogBase::OnCommand(wp, lp);
}

SplyTreeSelect::SplyTreeSelect(DistrictSource source, CWnd* parent)
    : EquipDialogBase(IDD_SPLY_TREE_SELECT, parent), m_source(source ? source : CacheDistricts), m_tree(1) {}

std::string SplyTreeSelect::Run() {
    // Drops the key of an earlier run, which ChosenKey() would otherwise still return after a
    // cancel.
    m_chosenKey.clear();
    if (DoModal() != IDOK)
        return std::string();
    return m_chosenKey;
}

BOOL SplyTreeSelect::OnInitDialog() {
    EquipDialogBase::OnInitDialog();
    StyleChildren();
    CRect client;
    GetClientRect(&client);
    // The bottom strip is left for the buttons: a 300 x 400 client area gives a tree from (10, 10)
    // to (290, 356).
    CRect treeRect(kMarginPx, kMarginPx, client.right - kMarginPx, client.bottom - kButtonRowPx);
    if (!m_tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, treeRect, this, IDC_SPYL_TREE_SELECT))
        return TRUE;
    m_tree.InitImageList();
    std::vector<DistrictInfo> districts;
    m_source(districts);
    // An empty list is what counts as failure here, not the source's return value. The dialog
    // stays open with one line saying so.
    if (districts.empty()) {
        m_tree.InsertNode(L"获取项目失败", m_tree.AllocNodeData());
        return TRUE;
    }
    EquipNodeData* rootNode = m_tree.AllocNodeData();
    HTREEITEM root = m_tree.InsertNode(L"全部项目", rootNode);
    DeviceTreeOptions options;
    options.devices = false;   // a project is chosen here, not a device
    FillDeviceTree(m_tree, root, districts, options);
    m_tree.Expand(root, TVE_EXPAND);
    return TRUE;
}

void SplyTreeSelect::OnOK() {
    // The tree has no window when Create failed in OnInitDialog, so the handle is tested before
    // asking for a selection.
    HTREEITEM selected = m_tree.m_hWnd ? m_tree.GetSelectedItem() : nullptr;
    EquipNodeData* node = selected ? m_tree.NodeData(selected) : nullptr;
    // Only district nodes have a key to return. Anything else shows the hint and leaves the dialog
    // open for another choice.
    if (!node || node->kind != EquipNodeKind::District) {
        ShowMessageDlg(L"提示", L"请选择项目", true);
        return;
    }
    m_chosenKey = node->DistrictKey();
    EquipDialogBase::OnOK();
}

SpylLeftGroupDlg::SpylLeftGroupDlg(BusinessGroups* groups, CWnd* parent) : EquipDialogBase(IDD_SPYL_GROUP, parent) {
    // A caller's groups object is only borrowed and must outlive the dialog; the default one is
    // owned by m_own.
    if (!groups) {
        m_own = std::make_unique<SessionGroups>();
        groups = m_own.get();
    }
    m_groups = groups;
}

SpylLeftGroupDlg::~SpylLeftGroupDlg() = default;

bool SpylLeftGroupDlg::Run(int deviceId, const std::string& numberText, const std::string& nameText, int& groupId) {
    m_deviceId = deviceId;
    m_number = numberText;
    m_name = nameText;
    if (DoModal() != IDOK)
        return false;
    // Written on success only; after a cancel or failure the caller's groupId is unchanged.
    groupId = m_groupId;
    return true;
}

BOOL SpylLeftGroupDlg::OnInitDialog() {
    EquipDialogBase::OnInitDialog();
    StyleChildren();
    m_groups->List(m_list);
    if (m_list.empty()) {
        ShowMessageDlg(L"尚未创建业务分组！", L"请先创建业务分组", true);
        // Ending the dialog inside OnInitDialog makes DoModal return IDCANCEL, so Run gives false.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    HWND combo = ::GetDlgItem(m_hWnd, IDC_SPYL_GROUP_COMBO);
    for (const auto& group : m_list) {
        auto index =
            ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(group.second)));
        if (index >= 0)
            ::SendMessageW(combo, CB_SETITEMDATA, index, group.first);
    }
    ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
    return TRUE;
}

void SpylLeftGroupDlg::OnOK() {
    // The choice is taken from the combo's text, not its row, so a name that is not listed can be
    // used too. If two groups share the name, the later one in m_list wins.
    CString text;
    GetDlgItemText(IDC_SPYL_GROUP_COMBO, text);
    text.Trim();
    int groupId = -1;
    for (const auto& group : m_list)
        if (group.second == text)
            groupId = group.first;
    // No listed group matched, so one is created under this name. Empty text skips the call and
    // ends in the same failure box.
    if (groupId < 0) {
        groupId = text.IsEmpty() ? -1 : m_groups->Create(text);
        if (groupId < 0) {
            ShowMessageDlg(L"程序错误", L"创建业务分组失败", true);
            EndDialog(IDCANCEL);
            return;
        }
    }
    CString message;
    // Zero means the device was not added. Failures here close the dialog with IDCANCEL, and
    // m_groupId is set only after this step.
    if (!m_groups->AddDevice(groupId, m_number, message)) {
        ShowMessageDlg(L"添加到业务分组错误", message, true);
        EndDialog(IDCANCEL);
        return;
    }
    m_groupId = groupId;
    EquipDialogBase::OnOK();
}
