#pragma once
// Check and radio buttons on plixButton (PNG images from the skin folder, or a drawn tick),
// and plixCheckBox, a standard check box painted on the window background.
#include "widgets/plixButton.h"

// The square and tick of a check mark, shared by the check button and the check box.
void DrawCheckSquare(CDC* dc, const CRect& square, bool checked, COLORREF colour);

// What check and radio buttons share: a checked state with its own pair of images, the
// skin images loaded when subclassed or created, and BM_GETCHECK.
class plixCheckedButton : public plixButton {
    DECLARE_DYNAMIC(plixCheckedButton)
public:
    // Takes ownership of both images (the second may be null or the same as the first).
    void SetCheckedImages(CGdiPlusBitmapResource* active, CGdiPlusBitmapResource* normal);
    bool IsChecked() const { return m_checked; }

protected:
    void PreSubclassWindow() override;
    int DrawGdiImage(CDC* dc, const CRect& r) override;
    // Called from WM_CREATE and when subclassed.
    virtual void OnCreateHook() = 0;
    // Loads the four skin images "<stem>.png", "<stem>_on.png", "<stem>-ck.png", "<stem>-ck_on.png".
    void LoadSkinImagePairs(LPCWSTR stem);

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg LRESULT OnGetCheck(WPARAM, LPARAM) { return m_checked ? BST_CHECKED : BST_UNCHECKED; }
    DECLARE_MESSAGE_MAP()

    bool m_checked = false;
    ImagePair m_checkedImages;   // active, normal
};

class plixCheckButton : public plixCheckedButton {
    DECLARE_DYNAMIC(plixCheckButton)
public:
    plixCheckButton();
    // From then on the skin's check images replace the drawn tick.
    void SetCheckedImages(CGdiPlusBitmapResource* active, CGdiPlusBitmapResource* normal);

protected:
    int DrawUserImage(CDC* dc, const CRect& r) override;
    void OnCreateHook() override;

    afx_msg void OnClicked();
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM);
    DECLARE_MESSAGE_MAP()

    bool m_drawnTick = true;
};

class plixRadioButton : public plixCheckedButton {
    DECLARE_DYNAMIC(plixRadioButton)
protected:
    void OnCreateHook() override;
    afx_msg void OnClicked();
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM);
    DECLARE_MESSAGE_MAP()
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
