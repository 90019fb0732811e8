/*
 * Keeps the selectable time spans in one table, which serves lookups by index and fills combo
 * boxes, and formats a length in seconds as text.
 */
#include "shell/RecentSpans.h"

#include <iterator>

namespace {

struct SpanItem {
    const wchar_t* text;
    int seconds;
};

const SpanItem kSpans[] = {
    {L"30分钟", 1800}, {L"1小时", 3600}, {L"2小时", 7200}, {L"6小时", 21600}, {L"12小时", 43200}, {L"24小时", 86400},
};

}  // namespace

int RecentSpanCount() { return static_cast<int>(std::size(kSpans)); }

int RecentSpanSeconds(int index) {
    return index >= 0 && index < RecentSpanCount() ? kSpans[index].seconds : kSpans[0].seconds;
}

const wchar_t* RecentSpanText(int index) {
    return index >= 0 && index < RecentSpanCount() ? kSpans[index].text : kSpans[0].text;
}

void FillSpanCombo(CWnd* combo) {
    if (!combo) return;
    for (const SpanItem& item : kSpans) {
        // The seconds are attached at the index the box returns, so they stay with their text even
        // in a box that sorts.
        LRESULT at = ::SendMessageW(combo->m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text));
        ::SendMessageW(combo->m_hWnd, CB_SETITEMDATA, at, item.seconds);
    }
    ::SendMessageW(combo->m_hWnd, CB_SETCURSEL, 0, 0);
}

CString PieceDurationText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    // Hours do not wrap at 24: 3725 gives 01:02:05 and 90000 gives 25:00:00.
    CString text;
    text.Format(L"%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
    return text;
}
