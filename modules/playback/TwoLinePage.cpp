/*
 * Builds a one-column report page whose items are two lines high, paints such a row, and keeps
 * pager and list in step. A pager command goes to the base class first, which may ask for a new
 * page. If that request is refused meanwhile, the page turns back to where it was, and then the
 * item count is cut to what the shown page really holds.
 */
#include "modules/playback/TwoLinePage.h"

#include <algorithm>

#include "widgets/plixMenu.h"

BEGIN_MESSAGE_MAP(TwoLinePage, plixReportPage)
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

BOOL TwoLinePage::CreateTwoLine(CWnd* parent, UINT id, LPCWSTR title) {
    CRect client;
    parent->GetClientRect(&client);
    if (!Create(kPageTitle | kPageTopBar | kPageBottomBar, client, parent, id, title, L"skin\\record.png"))
        return FALSE;
    const wchar_t* names[] = {L"文件"};
    int widths[] = {100};
    SetColumns(names, widths, 1);
    List().SetDoubleLineRows();
    return TRUE;
}

// The list asks its row height of the page, but it sits in the page's scroll container where
// the usual reflection (by control id among the page's children) does not find it: the rows
// would stay one line high. Its two-line height is answered here.
void TwoLinePage::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
    if (mis->CtlType == ODT_LISTVIEW && List().m_hWnd) {
        List().MeasureItem(mis);
        return;
    }
    plixReportPage::OnMeasureItem(id, mis);
}

void TwoLinePage::DrawTwoLines(CDC* dc, const RECT& rect, int kind, const CString& name, const CString& right,
                               const CString& second, int rightGap) {
    // A kind outside 0 to 2 takes the nearest state colour instead of reading past the array.
    dc->SetTextColor(m_textColor[std::clamp(kind, 0, 2)]);
    CRect cell(rect);
    cell.DeflateRect(4, 0);
    CRect first(cell.left, cell.top, cell.right, cell.top + cell.Height() / 2);
    CRect lower(cell.left, first.bottom, cell.right, cell.bottom);
    CRect rightText(first);
    rightText.right -= rightGap;
    CRect nameText(first);
    // The name gets what the right text leaves. With a rect 200 wide from 0, rightGap 10 and a
    // right text 60 wide, the cell runs from 4 to 196, the right text ends at 186 and the name at
    // 118.
    nameText.right = rightText.right - dc->GetTextExtent(right).cx - 8;
    const UINT line = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    dc->DrawText(name, nameText, line | DT_LEFT | DT_END_ELLIPSIS);
    dc->DrawText(right, rightText, line | DT_RIGHT);
    dc->DrawText(second, lower, line | DT_LEFT | DT_END_ELLIPSIS);
}

void TwoLinePage::ShowPagerLabels() {
    CString selected;
    selected.Format(L"%d/", List().GetSelectedCount());
    BottomBar().SetItemText(widgets::kPagerSelected, selected);
    TopBar().SetItemText(widgets::kPagerPageLabel, L"第 页");
}

CString TwoLinePage::PagerText(int id) {
    CString text;
    if (TopBar().m_hWnd && TopBar().GetItemText(UINT(id), text)) return text;
    if (BottomBar().m_hWnd && BottomBar().GetItemText(UINT(id), text)) return text;
    return CString();
}

void TwoLinePage::OnPagerCommand(int command, LPARAM value) {
    const int before = CurrentPage();
    // Cleared before the base call, since Refuse may be called inside it; the flag then speaks for
    // this turn alone.
    m_refused = false;
    plixReportPage::OnPagerCommand(command, value);
    if (m_refused) StayOnShownPage(before);
    m_refused = false;
    // A selection command turns no page, so the item count is left as it is.
    if (command != widgets::kPagerCmdSelection) FitItemsToShownPage();
}

void TwoLinePage::FitItemsToShownPage() {
    const int rows = RowsOnShownPage();
    if (rows < 0 || !List().m_hWnd || List().GetItemCount() == rows) return;
    SetListItemCount(rows);
    List().Invalidate(FALSE);
}

void TwoLinePage::StayOnShownPage(int before) {
    // The base class is called directly, which keeps the way back out of the refusal check above.
    // The jump is given one more than the index: index 2 is asked for as 3.
    if (CurrentPage() != before) plixReportPage::OnPagerCommand(widgets::kPagerCmdJump, before + 1);
}

void TwoLinePage::TrackRowMenu(CMenu* popup, CWnd* owner) {
    if (!popup) return;
    plixMenu skinned;
    skinned.TrackMenu(popup, owner);
}
