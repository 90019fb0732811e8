#pragma once
// Check and radio buttons on plixButton (PNG images from the skin folder, or a drawn tick),
// and plixCheckBox, a standard check box painted on the window background.
#include "widgets/plixButton.h"

// The square and tick of a check mark, shared by the check button and the check box.
void DrawCheckSquare(CDC* dc, const CRect& square, bool checked, COLORREF colour);

class plixCheckButton : public plixButton {
    DECLARE_DYNAMIC(plixCheckButton)
public:
    plixCheckButton();
    ~plixCheckButton() override;
    // Takes ownership; from then on the skin's check images replace the drawn tick.
    void SetCheckedImages(CGdiPlusBitmapResource* active, CGdiPlusBitmapResource* normal);
    bool IsChecked() const { return m_checked; }

protected:
    void PreSubclassWindow() override;
    int DrawUserImage(CDC* dc, const CRect& r) override;
    int DrawGdiImage(CDC* dc, const CRect& r) override;
    virtual void OnCreateHook();
    void LoadSkinImages();

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnClicked();
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnGetCheck(WPARAM, LPARAM) { return m_checked ? BST_CHECKED : BST_UNCHECKED; }
    DECLARE_MESSAGE_MAP()

    bool m_checked = false;
    bool m_drawnTick = true;
    CGdiPlusBitmapResource* m_checkedImages[2] = {};   // owned
};

class plixRadioButton : public plixButton {
    DECLARE_DYNAMIC(plixRadioButton)
public:
    plixRadioButton() = default;
    ~plixRadioButton() override;
    void SetCheckedImages(CGdiPlusBitmapResource* active, CGdiPlusBitmapResource* normal);
    bool IsChecked() const { return m_checked; }

protected:
    void PreSubclassWindow() override;
    int DrawGdiImage(CDC* dc, const CRect& r) override;
    virtual void OnCreateHook();
    void LoadSkinImages();

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnClicked();
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnGetCheck(WPARAM, LPARAM) { return m_checked ? BST_CHECKED : BST_UNCHECKED; }
    DECLARE_MESSAGE_MAP()

    bool m_checked = false;
    CGdiPlusBitmapResource* m_checkedImages[2] = {};   // owned
};

// A standard auto check box whose square and text are drawn by the widget library.
class plixCheckBox : public CButton {
    DECLARE_DYNAMIC(plixCheckBox)
public:
    plixCheckBox();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

    COLORREF m_textColor;
    CFont m_font;
    CBrush m_brush;
};
