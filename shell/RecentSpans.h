#pragma once
// The recent spans an operator picks from, offered alike by the quick search's span dialog
// and the batch download of recent recordings, and the duration text of a recording piece.
#include <cstdint>

#include "platform/CString.h"
#include "platform/mfc/afxwin.h"

int RecentSpanCount();
// The span's length and its text; an index out of range gives the first span.
int RecentSpanSeconds(int index);
const wchar_t* RecentSpanText(int index);
// Fills a combo box with the span items (item data: seconds) and selects the first.
void FillSpanCombo(CWnd* combo);

// "hh:mm:ss" of a piece's length (a negative length reads as 0).
CString PieceDurationText(int64_t seconds);
