#pragma once
// The small dialogs of the video browsing right pane: the list selector (cruise plans), the
// project selector of the phone recordings and the business group dialog. UI thread only.
#include <string>
#include <vector>

#include "api/Records_District.h"
#include "modules/preview/SpylCloudActions.h"
#include "shell/CEquipmentTree.h"
#include "shell/DeviceDialogs.h"

// Caption, label and entries given by the caller; the chosen entry's id on OK.
class CSplyRightCtrlDlgCBox : public EquipDialogBase {
public:
    CSplyRightCtrlDlgCBox(const CString& title, const CString& label, const std::vector<spyl::ChoiceEntry>& entries,
                          CWnd* parent = nullptr);
    int ChosenId() const { return m_chosenId; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;

private:
    CString m_title;
    CString m_label;
    const std::vector<spyl::ChoiceEntry>& m_entries;   // the caller's
    int m_chosenId = 0;
    plixButton m_okButton;
};

// Where the districts come from: the caches' copy, or a test's.
using DistrictSource = bool (*)(std::vector<DistrictInfo>& out);

class SplyTreeSelect : public EquipDialogBase {
public:
    explicit SplyTreeSelect(DistrictSource source = nullptr, CWnd* parent = nullptr);
    // The chosen district's key, or "" when cancelled.
    std::string Run();
    const std::string& ChosenKey() const { return m_chosenKey; }
    CEquipmentTree& Tree() { return m_tree; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:

    DistrictSource m_source;
    CEquipmentTree m_tree;
    std::string m_chosenKey;
};

// What the group dialog asks of the session; the default reads the caches.
class BusinessGroups {
public:
    virtual ~BusinessGroups() = default;
    virtual int List(std::vector<std::pair<int, CString>>& out) = 0;
    // The new group's id, or -1 when it could not be made.
    virtual int Create(const CString& name) = 0;
    virtual int AddDevice(int groupId, const std::string& deviceNum, CString& message) = 0;
};

class SpylLeftGroupDlg : public EquipDialogBase {
public:
    explicit SpylLeftGroupDlg(BusinessGroups* groups = nullptr, CWnd* parent = nullptr);
    ~SpylLeftGroupDlg() override;
    // True when the device was added to the chosen (or new) group.
    bool Run(int deviceId, const std::string& numberText, const std::string& nameText, int& groupId);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::unique_ptr<BusinessGroups> m_own;
    BusinessGroups* m_groups;
    std::vector<std::pair<int, CString>> m_list;
    int m_deviceId = 0;
    std::string m_number;
    std::string m_name;
    int m_groupId = 0;
};
