/*
 * Keeps a cell's text in the inline array until it outgrows it, then in a heap block that is
 * reused for later, shorter texts.
 */
#include "widgets/ReportCell.h"

#include <cstring>

namespace widgets {

ReportCell::~ReportCell() {
    if (m_text != m_inline)
        delete[] m_text;
}

void ReportCell::SetText(const WCHAR* text) {
    if (!text)
        text = L"";
    int length = ::lstrlenW(text);
    // The capacity includes the terminator: 127 characters still fit the 128 inline places, 128
    // characters move to the heap.
    if (length >= m_capacity) {
        WCHAR* heap = new WCHAR[length + 1];
        if (m_text != m_inline)
            delete[] m_text;
        m_text = heap;
        m_capacity = length + 1;
    }
    std::memcpy(m_text, text, (length + 1) * sizeof(WCHAR));
}

}  // namespace widgets
