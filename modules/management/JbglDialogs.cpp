/*
 * Runs two modal dialogs over the session caches and the alarm API. The unread-alarm dialog hosts
 * an UnreadAlarmReportPage, loads one device's unread alarms into it and removes rows as they are
 * confirmed. The subscription dialog lists one device or a district's devices with ticks, and
 * Submit turns the ticked rows and boxes into a single update. Confirming and submitting both wait
 * for the platform inside the click handler.
 */
#include "modules/management/JbglDialogs.h"

#include "api/Receiver.h"
#include "api/httpRequest_Alarm.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "resources/alarm_res.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "widgets/MessageDlg.h"

namespace {

constexpr int kPageSize = 50;

// The position in each table is the index into SubscribeChoice's methods and pushTypes, both for
// reading the boxes and for showing them.
const UINT kMethodBoxes[3] = {IDC_SUB_ALARM, IDC_SUB_ABNORMAL, IDC_SUB_ONLINE};
const UINT kPushBoxes[4] = {IDC_SUB_WECHAT, IDC_SUB_APP, IDC_SUB_SMS, IDC_SUB_CLIENT};

// Asking for page 1 makes StartQuery mark the rows for replacement, so a refresh does not append
// to the old ones.
AlarmQuery UnreadQuery(const std::string& deviceNum) {
    AlarmQuery q;
    q.kind = AlarmQuery::OneDevice;
    q.pageNum = 1;
    q.numPerPage = kPageSize;
    q.isRead = 0;
    q.target = deviceNum;
    return q;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDeviceAlarmDlg, plixDialog)
    ON_BN_CLICKED(IDC_DEVALARM_REFRESH, &CDeviceAlarmDlg::OnRefresh)
    ON_BN_CLICKED(IDC_DEVALARM_CONFIRM, &CDeviceAlarmDlg::OnConfirm)
    ON_BN_CLICKED(IDC_DEVALARM_CONFIRM_PAGE, &CDeviceAlarmDlg::OnConfirmPage)
END_MESSAGE_MAP()

CDeviceAlarmDlg::CDeviceAlarmDlg(const std::string& deviceNum, CWnd* parent)
    : plixDialog(IDD_DEVICE_ALARM, parent), m_deviceNum(deviceNum) {}

BOOL CDeviceAlarmDlg::OnInitDialog() {
    plixDialog::OnInitDialog();
    CenterWindow();   // over the main window, not at the screen's corner
    const UINT ids[3] = {IDC_DEVALARM_REFRESH, IDC_DEVALARM_CONFIRM, IDC_DEVALARM_CONFIRM_PAGE};
    for (int i = 0; i < 3; ++i) m_buttons[i].SubclassDlgItem(ids[i], this);
    SessionCaches* caches = CurrentCaches();
    DeviceInfo device;
    if (caches && !caches->Ended() && caches->FindDevice(m_deviceNum, device)) {
        CString caption;
        caption.Format(L"未读警报（%s）", AnsiToWide(device.name.c_str()));
        SetWindowText(caption);
    }
    CRect client, button;
    GetClientRect(&client);
    GetDlgItem(IDC_DEVALARM_REFRESH)->GetWindowRect(&button);
    ScreenToClient(&button);
    // The list fills the client area below the button row: with the button ending at 34 in an 800
    // by 600 client, it spans 4,38 to 796,596.
    CRect area(4, button.bottom + 4, client.right - 4, client.bottom - 4);
    if (m_page.Create(kPageTopBar | kPageBottomBar, area, this, IDC_DEVALARM_LIST, L"", nullptr)) {
        m_page.CreateColumns(area.Width());
        m_page.StartQuery(UnreadQuery(m_deviceNum));
    }
    return TRUE;
}

// Can be pressed during a query: the newer generation wins and the older answer is discarded.
void CDeviceAlarmDlg::OnRefresh() { m_page.StartQuery(UnreadQuery(m_deviceNum)); }

void CDeviceAlarmDlg::Confirm(const std::vector<int>& rows) {
    // ConfirmRows would refuse as well, but its text would then appear under the error caption.
    if (m_page.Confirming()) {
        ShowMessageDlg(L"请求繁忙", L"请求繁忙，请稍候再试！", true);
        return;
    }
    // Confirmed rows leave this list, because it is filled with unread alarms only.
    CString failure = m_page.ConfirmRows(rows, true);
    if (!failure.IsEmpty()) ShowMessageDlg(L"设置警报已读发生错误", failure, true);
}

void CDeviceAlarmDlg::OnConfirm() { Confirm(m_page.SelectedRows()); }

void CDeviceAlarmDlg::OnConfirmPage() { Confirm(m_page.CurrentPageRows()); }

// ConfirmRows pumps messages, so a close can arrive while it is still working on m_page; ending
// the dialog then would take the list away beneath it.
void CDeviceAlarmDlg::OnCancel() {
    if (m_page.Confirming()) {
        ShowMessageDlg(L"请求繁忙", L"请求繁忙，请稍候再试！", true);
        return;
    }
    plixDialog::OnCancel();
}

BEGIN_MESSAGE_MAP(CAlarmSubcirbeDlg, plixDialog)
    ON_BN_CLICKED(IDC_SUB_OK, &CAlarmSubcirbeDlg::OnSubmitClose)
    ON_BN_CLICKED(IDC_SUB_APPLY, &CAlarmSubcirbeDlg::OnApply)
END_MESSAGE_MAP()

CAlarmSubcirbeDlg::CAlarmSubcirbeDlg(const DeviceInfo& device, CWnd* parent)
    : plixDialog(IDD_ALARM_SUBSCRIBE, parent), m_district(false), m_devices{device} {}

CAlarmSubcirbeDlg::CAlarmSubcirbeDlg(long long districtId, CWnd* parent)
    : plixDialog(IDD_ALARM_SUBSCRIBE, parent), m_district(true), m_districtId(districtId) {}

BOOL CAlarmSubcirbeDlg::OnInitDialog() {
    plixDialog::OnInitDialog();
    CenterWindow();   // over the main window, not at the screen's corner
    m_buttons[0].SubclassDlgItem(IDC_SUB_OK, this);
    m_buttons[1].SubclassDlgItem(IDC_SUB_APPLY, this);
    m_list.SubclassDlgItem(IDC_SUB_DEVICES, this);
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    CRect rect;
    m_list.GetClientRect(&rect);
    m_list.InsertColumn(0, L"", LVCFMT_LEFT, rect.Width());
    SessionCaches* caches = CurrentCaches();
    if (!m_district) {
        // Copied out before the clear, because AddDevice puts the device back into m_devices and a
        // row must match its position there.
        DeviceInfo device = m_devices.front();
        m_devices.clear();
        AddDevice(device);
        std::vector<SubscriptionInfo> subscriptions;
        if (caches && !caches->Ended()) caches->GetDeviceSubscriptions(device.value, subscriptions);
        ShowChoice(ChoiceFromSubscriptions(subscriptions));
        return TRUE;
    }
    // The district's own subtree from the cached tree: no other district's device is listed.
    std::vector<DistrictInfo> tree;
    if (!caches || caches->Ended() || caches->LockDeviceTree(tree) != DeviceTreeState::Ready) {
        // This row keeps item data 0, so Submit does not take it for a device.
        m_list.InsertItem(0, L"获取设备表失败");
        return TRUE;
    }
    for (const DeviceInfo& d : DistrictDevices(tree, m_districtId)) AddDevice(d);
    return TRUE;
}

// Item data holds the position in m_devices plus one: the first device gets 1, and 0 is left for
// rows that stand for no device. A row that could not be inserted adds no device, which keeps list
// and vector in step.
void CAlarmSubcirbeDlg::AddDevice(const DeviceInfo& device) {
    int item = m_list.InsertItem(m_list.GetItemCount(), AnsiToWide(device.name.c_str()));
    if (item < 0) return;
    ListView_SetCheckState(m_list.m_hWnd, item, TRUE);
    m_list.SetItemData(item, (DWORD_PTR)m_devices.size() + 1);
    m_devices.push_back(device);
}

SubscribeChoice CAlarmSubcirbeDlg::ReadChoice() const {
    SubscribeChoice c;
    for (int i = 0; i < 3; ++i) c.methods[i] = IsDlgButtonChecked(kMethodBoxes[i]) == BST_CHECKED;
    for (int i = 0; i < 4; ++i) c.pushTypes[i] = IsDlgButtonChecked(kPushBoxes[i]) == BST_CHECKED;
    return c;
}

void CAlarmSubcirbeDlg::ShowChoice(const SubscribeChoice& c) {
    for (int i = 0; i < 3; ++i) CheckDlgButton(kMethodBoxes[i], c.methods[i] ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < 4; ++i) CheckDlgButton(kPushBoxes[i], c.pushTypes[i] ? BST_CHECKED : BST_UNCHECKED);
}

// Ends in a refusal by the rules before anything is sent, a failure at the platform, or success.
// The ticks are left alone in each case, so the operator can correct them and submit again.
bool CAlarmSubcirbeDlg::Submit() {
    std::vector<std::string> checked;
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        size_t index = (size_t)m_list.GetItemData(i);
        // Item data 3 means m_devices[2]; the range is checked before the lookup.
        if (index && index <= m_devices.size() && ListView_GetCheckState(m_list.m_hWnd, i)) checked.push_back(m_devices[index - 1].value);
    }
    SubscriptionUpdate update;
    if (const SubscribeRefusal* refusal = BuildSubscriptionUpdate(checked, ReadChoice(), update)) {
        ShowMessageDlg(refusal->caption, refusal->text, true);
        return false;
    }
    SyncReceiver done;
    int sent = ApiUpdateSubscription(update.deviceNum, update.messageMethod, update.pushType, &done);
    if (sent != 1 || !done.IsSuccess()) {
        ShowMessageDlg(L"错误", L"错误消息：" + CString(AnsiToWide(done.Result().subMsg.c_str())), true);
        return false;
    }
    ShowMessageDlg(L"提示", L"订阅修改成功！", false);
    SessionCaches* caches = CurrentCaches();
    // The next dialog for a single device sets its boxes from this cache, so it is reloaded after
    // a change.
    if (caches && !caches->Ended()) caches->LoadSubscriptions();
    return true;
}

void CAlarmSubcirbeDlg::OnSubmitClose() {
    if (Submit()) EndDialog(IDOK);
}
