#pragma once
// One cell of a report page row: short texts live inline, longer ones on the heap.
#include <windows.h>

namespace widgets {

class ReportCell {
public:
    static constexpr int kInlineChars = 128;
    static constexpr int kRowInUse = 1;

    ReportCell() { m_inline[0] = 0; }
    explicit ReportCell(const WCHAR* text) : ReportCell() { SetText(text); }
    ~ReportCell();
    ReportCell(const ReportCell&) = delete;            // a copy would free the heap text twice
    ReportCell& operator=(const ReportCell&) = delete;

    void SetText(const WCHAR* text);
    const WCHAR* Text() const { return m_text; }
    int Length() const { return ::lstrlenW(m_text); }
    bool IsInline() const { return m_text == m_inline; }

    int flags = 0;          // kRowInUse on cell 0 once the row was appended
    int id = 0;             // position of the row within its page when pre-built
    void* data = nullptr;   // the row's user data (cell 0 only); not owned

private:
    WCHAR m_inline[kInlineChars];
    WCHAR* m_text = m_inline;
    int m_capacity = kInlineChars;
};

}  // namespace widgets
