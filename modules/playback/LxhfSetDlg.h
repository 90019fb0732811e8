#pragma once
// CLXHFSetDlg ("录像联播", template 392): the span of a quick search, centred on a picked time
// and ending no later than now. "保存当前设置" keeps the span until the program ends: the dialog
// then answers at once with the span up to now. UI thread only.
#include <cstdint>
#include <string>

#include "video/RecordSearch.h"
#include "widgets/plixDialog.h"

class CLXHFSetDlg : public plixDialog {
public:
    explicit CLXHFSetDlg(CWnd* parent = nullptr);

    // IDOK with start and end texts ("%04d-%02d-%02d %02d:%02d:%02d"), or IDCANCEL. force: the
    // kept span is dropped first, so the dialog shows.
    INT_PTR Ask(bool force, std::string& start, std::string& end);

    static bool HasKeptSpan();
    static void DropKeptSpan();

    // The range label as it reads now.
    CString RangeText() const;
    // Shows a range text in the label (only it: nothing of the text before stays on screen).
    void ShowRange(const CString& text);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnSpanChanged();
    DECLARE_MESSAGE_MAP()

private:
    void Recompute();

    int64_t m_picked = 0;
    int64_t m_openedAt = -1;
    int m_spanSec = 0;
    PickedSpan m_span;
};
