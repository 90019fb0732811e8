#pragma once
// The module bar across the top of the main frame: the logo, one label button per module,
// the personal-centre entry with its menu, the version text and a pointer strip with a small
// caret under the selected module. A child dialog of template 128. UI thread only.
#include "platform/mfc/afxwin.h"
#include "shell/ModuleTable.h"
#include "widgets/plixButton.h"
#include "widgets/plixLabel.h"

// Sent to the main frame to open a module: wParam the module id, lParam an int* for the
// result (0 opened, -1 not), or null.
constexpr UINT MSG_OPEN_MODULE = 1127;

// The strip under the bar's buttons; a caret marks the selected button's middle.
class BarItemPointer : public CStatic {
public:
    explicit BarItemPointer(CBrush* background) : m_background(background) {}
    // Moves the caret under a screen rectangle; an empty one leaves a straight line.
    void MoveTo(const CRect& screenRect);
    bool HasRange() const { return m_right > m_left; }
    int Left() const { return m_left; }
    int Right() const { return m_right; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    void InvalidateRange();
    CBrush* m_background;   // the bar's
    int m_left = 0;
    int m_right = 0;
};

// A module button or text of the bar: a label with a selected look and its own font size.
class BarLabel : public plixLabel {
public:
    BarLabel();
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    // Makes the text percent of the theme's title font height.
    void ScaleFont(int percent);
    // The width the label needs for a text in its font.
    int WidthFor(const CString& text);

private:
    bool m_selected = false;
};

class CMainDlgBar : public CDialog {
    DECLARE_DYNAMIC(CMainDlgBar)
public:
    CMainDlgBar();

    BOOL Create(CWnd* frame);
    // Shows a module's button as selected and moves the caret under it; ignored for an id
    // outside 0..12, a module without a button, or the button already selected.
    void SelectButton(int moduleId);
    // Presses a bar button by its position (module id - 1) as a click would: posted, so the
    // module opens after the caller returns. Positions without a button are ignored.
    void SelectPosition(int position);
    // The module id of the selected button, or -1.
    int SelectedModule() const;
    // The button of a module, or null.
    BarLabel* ButtonOf(int moduleId);
    // Puts the selected button back to its normal look and hides the caret.
    void ClearSelection();
    int BarHeight() const { return m_height; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void OpenFromButton(int controlId);
    void ShowUserMenu();
    void Layout(int cx, int cy);

    CBrush m_brush;
    PictureLogo m_logo;
    BarLabel m_user;
    BarLabel m_version;
    BarLabel m_buttons[9];
    bool m_granted[9] = {};          // the account has the button (the layout may still hide it)
    CString m_userName;
    BarLabel* m_selected = nullptr;
    BarLabel* m_byModule[kModuleCount] = {};
    BarItemPointer m_pointer{&m_brush};
    int m_height = 0;
};
