#pragma once
// A thin horizontal bar of items (labels, image buttons, edits, adopted windows) laid out from
// its right or left edge on the skin's tool-bar pattern. Clicks on items and Enter in its
// edits become commands: WM_COMMAND to the parent, or the installed callback. The bar owns
// the labels and edits it creates; adopted windows stay their owner's. UI thread only.
#include "platform/Afx.h"
#include "platform/mfc/afxcmn.h"
#include "widgets/MiniToolLayout.h"
#include "widgets/plixFlatEdit.h"

#include <functional>
#include <memory>
#include <vector>

class CGdiPlusBitmap;

// A label or image button of a mini tool bar.
class ToolLabel : public CStatic {
public:
    explicit ToolLabel(BOOL clickable = FALSE);
    BOOL Create(LPCWSTR text, CWnd* parent, UINT id, LPCWSTR tooltip, int width, int height);
    void SetClickable(bool on);
    bool IsClickable() const { return m_clickable != 0; }
    void SetImages(CGdiPlusBitmap* normal, CGdiPlusBitmap* hover, SIZE size);
    void SetIcons(HICON normal, HICON hover, SIZE size);
    void SetBitmaps(HBITMAP normal, HBITMAP hover, SIZE size);
    void AdjustSize();
    const CString& Text() const { return m_text; }
    // A 1-pixel rule along the label's bottom edge (a report page's title has one).
    void SetBottomRule(COLORREF colour) { m_bottomRule = colour; m_hasBottomRule = true; }

    virtual bool DrawText(CDC* dc, RECT* rect);
    virtual bool DrawIcon(CDC* dc, RECT* rect);
    virtual bool DrawBitmap(CDC* dc, RECT* rect);
    virtual bool DrawGdiImage(CDC* dc, RECT* rect);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PreSubclassWindow() override;
    HFONT Font() const;
    HBRUSH BarBrush() const;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnMouseMove(UINT flags, CPoint pt);
    afx_msg void OnMouseHover(UINT flags, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT flags, CPoint pt);
    afx_msg void OnLButtonUp(UINT flags, CPoint pt);
    afx_msg LRESULT OnSetText(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()

    BOOL m_clickable;
    BOOL m_hover = FALSE;
    CString m_text;
    BOOL m_trackArmed = TRUE;
    COLORREF m_textColor;
    BOOL m_pressed = FALSE;
    SIZE m_imageSize{};
    HICON m_icon[2] = {};                // borrowed
    HBITMAP m_bitmap[2] = {};            // borrowed
    CGdiPlusBitmap* m_image[2] = {};     // borrowed from the bar's owner
    CFont m_ownFont;                     // only when the parent is not a mini tool bar
    bool m_hasBottomRule = false;
    COLORREF m_bottomRule = 0;
    CToolTipCtrl m_tooltip;
};

// An edit item with the flat border: the system message font at two thirds of its height.
class ToolEdit : public plixFlatEdit {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()
    CFont m_toolFont;
};

struct ToolItemDesc {
    UINT id = 0;
    CString text;
    CString tooltip;
    BOOL clickable = FALSE;
    int alignment = -1;            // -1: the bar's default
    BYTE widen = 0;                // grows when the owner widens number labels
    int width = 0;
    int height = 0;
};

struct ToolButtonDesc {
    CGdiPlusBitmap* normal = nullptr;
    CGdiPlusBitmap* hover = nullptr;   // null: the normal one
    UINT id = 0;
    CString text;
    CString tooltip;
    BOOL clickable = TRUE;
    int width = 0;
    int height = 0;
};

struct ToolEditDesc {
    UINT id = 0;
    CString text;
    BOOL numeric = FALSE;
    int width = 0;                 // < 1: the bar's default edit width
    int height = 0;                // < 1: the bar's client height - 2
};

class plixMiniTool : public CWnd {
public:
    using CommandCallback = std::function<int(int id, int value)>;

    plixMiniTool();
    ~plixMiniTool() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddLabel(const ToolItemDesc& desc);
    int AddImageButton(const ToolButtonDesc& desc);
    int AddEdit(const ToolEditDesc& desc);
    int AddWindow(CWnd* window);
    bool GetItemText(UINT id, CString& text) const;
    bool SetItemText(UINT id, LPCWSTR text);
    bool SetTotalText(LPCWSTR text);
    void EnableItem(UINT id, bool on);
    void ShowItems(bool show);
    int GetItemsWidth() const;
    void SetBkBitmap(HBITMAP bitmap);
    void SetCommandCallback(CommandCallback callback) { m_callback = std::move(callback); }
    void SetItemValue(UINT id, int value);
    // Widens every item marked widen by px and lays the bar out again.
    void WidenItems(int px);
    CWnd* ItemWindow(UINT id) const;
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    void RecalcLayout();

    virtual int NotifyCommand(int id, int value);

    HFONT BarFont() const { return m_font; }
    HBRUSH BarBrush() const { return m_brush; }

    int m_margin = 0;
    int m_defaultAlignment = widgets::kToolAlignRight;
    int m_defaultEditWidth = 0;
    COLORREF m_textColor;

protected:
    struct Item {
        CWnd* window = nullptr;                 // label, edit or adopted window
        std::unique_ptr<ToolLabel> label;
        std::unique_ptr<ToolEdit> edit;
        UINT id = 0;
        int value = 0;
        int alignment = widgets::kToolAlignRight;
        BYTE widen = 0;
    };
    const Item* FindItem(UINT id) const;
    int Append(std::unique_ptr<Item> item);

    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    DECLARE_MESSAGE_MAP()

    std::vector<std::unique_ptr<Item>> m_items;
    CBrush m_brush;
    CFont m_font;
    CommandCallback m_callback;
};
