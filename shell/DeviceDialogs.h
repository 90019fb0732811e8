#pragma once
// The three small dialogs the device-tree panes run modally: a name, a choice from a list, and a
// device's properties with where it sits among the districts. UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "api/Records_District.h"
#include "platform/mfc/afxwin.h"
#include "shell/CEquipmentTree.h"
#include "widgets/plixButton.h"
#include "widgets/plixDialog.h"
#include "widgets/plixFlatEdit.h"
#include "widgets/plixReportCtrl.h"

// Dialog colours shared by the three: transparent statics on the skin's window background.
class EquipDialogBase : public plixDialog {
public:
    EquipDialogBase(UINT templateId, CWnd* parent);

protected:
    void StyleChildren();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

    CBrush m_background;
    plixButton m_ok;
    plixButton m_cancel;
};

class CLeftEquipDlgEdit : public EquipDialogBase {
public:
    // value: the name first shown; caption e.g. "设备名修改"; prompt e.g. "新设备名".
    CLeftEquipDlgEdit(const CString& value, const CString& caption, const CString& prompt, CWnd* parent = nullptr);
    const CString& Value() const { return m_value; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString m_value;
    CString m_initial;
    CString m_caption;
    CString m_prompt;
    plixFlatEdit m_edit;
};

// One entry of the choice dialog: its narrow name and the caller's record (borrowed).
struct EquipChoice {
    std::string name;
    void* record = nullptr;
};

class CLeftEquipDlgCBox : public EquipDialogBase {
public:
    CLeftEquipDlgCBox(const std::vector<EquipChoice>& entries, const CString& caption, const CString& prompt,
                      CWnd* parent = nullptr);
    int Selected() const { return m_selected; }
    // The chosen entry's record; null when nothing is chosen.
    void* SelectedRecord() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    const std::vector<EquipChoice>& m_entries;   // the caller's
    CString m_caption;
    CString m_prompt;
    int m_selected = -1;
};

class CEquipInfoDlg : public EquipDialogBase {
public:
    // tree: the districts copied from the caches (empty when none could be had).
    CEquipInfoDlg(const DeviceInfo& device, std::vector<DistrictInfo> tree, CWnd* parent = nullptr);

    CEquipmentTree& Tree() { return m_tree; }
    plixReportCtrl& Report() { return m_report; }

protected:
    BOOL OnInitDialog() override;

private:
    void FillTree();
    void FillReport();

    DeviceInfo m_device;
    std::vector<DistrictInfo> m_districts;
    CEquipmentTree m_tree{1};
    plixReportCtrl m_report;
};
