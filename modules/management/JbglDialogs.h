#pragma once
// The modal dialogs of the alarm family: one device's unread alarms, and the alarm
// subscriptions of a device or of a district. UI thread only.
#include <string>
#include <vector>

#include "api/Records_Device.h"
#include "modules/management/AlarmSubscribeRules.h"
#include "modules/management/JbglAlarmPage.h"
#include "widgets/plixButton.h"
#include "widgets/plixDialog.h"

class CDeviceAlarmDlg : public plixDialog {
public:
    explicit CDeviceAlarmDlg(const std::string& deviceNum, CWnd* parent = nullptr);
    UnreadAlarmReportPage& Page() { return m_page; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    afx_msg void OnRefresh();
    afx_msg void OnConfirm();
    afx_msg void OnConfirmPage();
    DECLARE_MESSAGE_MAP()

private:
    void Confirm(const std::vector<int>& rows);

    std::string m_deviceNum;
    UnreadAlarmReportPage m_page;
    plixButton m_buttons[3];
};

class CAlarmSubcirbeDlg : public plixDialog {
public:
    // One device.
    explicit CAlarmSubcirbeDlg(const DeviceInfo& device, CWnd* parent = nullptr);
    // Every device of a district's subtree; -1 every device.
    explicit CAlarmSubcirbeDlg(long long districtId, CWnd* parent = nullptr);

    // Submits the ticked rows and boxes; true when the platform took them.
    bool Submit();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    afx_msg void OnSubmitClose();
    afx_msg void OnApply() { Submit(); }
    DECLARE_MESSAGE_MAP()

private:
    void AddDevice(const DeviceInfo& device);
    SubscribeChoice ReadChoice() const;
    void ShowChoice(const SubscribeChoice& choice);

    bool m_district;
    long long m_districtId = -1;
    std::vector<DeviceInfo> m_devices;     // the rows, in order
    CListCtrl m_list;
    plixButton m_buttons[2];
};
