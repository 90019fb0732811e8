#pragma once
// Small face-coloured text labels used inside other controls.
#include "platform/mfc/afxwin.h"
#include "widgets/plixTipLabel.h"

// A face-coloured one-line label in its own font or its parent control's.
class TipLabel : public CStatic {
public:
    explicit TipLabel(CFont* font = nullptr) : m_font(font) {}
    // A child static without text at (0, 0), width x height, id 0xFFFF.
    BOOL Create(CWnd* parent, int width, int height);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

    CFont* m_font;   // borrowed
};

// The centred variant with its own stored text is the report list's tip label.
using TipLabel2 = plixTipLabel;

// A button that plays one of four enhanced metafiles by state on a red face.
class plixMetaFileButton : public CButton {
public:
    ~plixMetaFileButton() override;
    // Takes ownership of the four metafiles (any may be null).
    void SetMetaFiles(HENHMETAFILE normal, HENHMETAFILE pressed, HENHMETAFILE focused, HENHMETAFILE disabled);
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseHover(UINT, CPoint) {}
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

    HENHMETAFILE m_files[4] = {};   // normal, pressed, focused, disabled
    bool m_tracking = false;
};
