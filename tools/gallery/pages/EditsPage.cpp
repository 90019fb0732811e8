// Flat edits, combo boxes and the search box.
#include "tools/gallery/GalleryPage.h"
#include "widgets/plixFlatEdit.h"
#include "widgets/plixLabel.h"

namespace {

// Shows flat edits, flat combo boxes and search boxes, some empty and some filled. The edits and
// combo boxes start as plain Windows controls, which the skinned classes then take over through
// SubclassCtrl; the search boxes create their own windows. Calls that change a control's look or
// content come after it is attached, since they need its window. The wrapper objects are kept in
// m_store for the life of the page.
class EditsPage : public GalleryPage {
public:
    void Build(CWnd* host, const CRect& a) override {
        using namespace gallery;
        int x = a.left, y = a.top;
        Caption(m_store, host, CRect(x, y, x + 700, y + 22), L"平面编辑框：提示文字、输入、密码、悬停边框");
        y += 30;
        struct Row { const wchar_t* hint; const wchar_t* text; bool password; bool hover; };
        // The rows pair an empty and a filled field for each hint, so hint and typed text can be
        // compared; the last one adds the hover state.
        const Row rows[] = {{L"请输入用户名", L"", false, false},
                            {L"请输入用户名", L"admin", false, false},
                            {L"请输入密码", L"", true, false},
                            {L"请输入密码", L"secret", true, true}};
        for (int i = 0; i < 4; ++i) {
            // Four edits of 240 on a 260 pitch: the last spans x + 780 to x + 1020, with control
            // ids 200 to 203.
            HWND raw = ::CreateWindowExW(0, L"EDIT", rows[i].text, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                         x + i * 260, y, 240, 28, host->m_hWnd, (HMENU)(INT_PTR)(200 + i), nullptr, nullptr);
            auto* e = Keep<plixFlatEdit>(m_store);
            e->SubclassCtrl(raw, nullptr, rows[i].hint);
            if (rows[i].password) e->SetPasswordMode(true);
            // Sent directly, so the hover look appears without a pointer over the field.
            if (rows[i].hover) e->SendMessage(WM_MOUSEHOVER, 0, 0);
        }
        y += 60;
        Caption(m_store, host, CRect(x, y, x + 700, y + 22), L"平面组合框：下拉选择与历史记录");
        y += 30;
        const wchar_t* servers[] = {L"华东一区 (10.0.0.1)", L"华北二区 (10.0.8.3)", L"华南三区 (10.2.1.9)"};
        // For a combo box the height of 200 includes the dropped list; the closed field is much
        // lower, so the next row can start 70 below.
        HWND list = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL,
                                      x, y, 260, 200, host->m_hWnd, (HMENU)210, nullptr, nullptr);
        auto* c1 = Keep<plixFlatComboBox>(m_store);
        c1->SubclassCtrl(list, nullptr, 22);
        for (auto s : servers) c1->AddString(s);
        c1->SetCurSel(0);
        HWND hist = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL,
                                      x + 300, y, 260, 200, host->m_hWnd, (HMENU)211, nullptr, nullptr);
        auto* c2 = Keep<plixFlatComboBox>(m_store);
        c2->SubclassCtrl(hist, nullptr, 22);
        c2->m_historyMode = TRUE;
        // One name is added twice on purpose of the sample data, with history mode already
        // switched on before the first string goes in.
        for (auto s : {L"南门入口", L"停车场东", L"南门入口"}) c2->AddString(s);
        y += 70;
        Caption(m_store, host, CRect(x, y, x + 700, y + 22), L"搜索框");
        y += 30;
        auto* search = Keep<plixLookUpCtrl>(m_store);
        search->Create(L"", WS_CHILD | WS_VISIBLE, CRect(x, y, x + 300, y + 32), host, 220);
        auto* search2 = Keep<plixLookUpCtrl>(m_store);
        search2->Create(L"", WS_CHILD | WS_VISIBLE, CRect(x + 340, y, x + 640, y + 32), host, 221);
        // The flag is cleared before the text is set, so it is already off when the edit handles
        // the change.
        search2->Edit().m_hintShown = FALSE;
        search2->Edit().SetWindowText(L"大门摄像机");
    }

private:
    gallery::WidgetStore m_store;
};

}  // namespace

REGISTER_GALLERY_PAGE(EditsPage, "edits", L"编辑框、组合框与搜索框", 2);
