/*
 * Bodies of the string template for wide and narrow text, both kept in a vector of characters plus
 * a length. New text goes in through Assign, which swaps in a fresh buffer, or through Append and
 * SetLength, which grow the present one; text of the other width is first converted by
 * ConvertToOther. Searches return positions, the extracting methods build new strings through Mid,
 * and editing methods work in place or assemble the result apart and then take it over. GetBuffer
 * opens the storage to direct writing, and ReleaseBuffer must follow to bring the length in line
 * with what was written.
 */
#include "platform/CString.h"

#include "platform/Format.h"

#include <algorithm>

namespace {

// 0x3000 is the ideographic space, one wide character; the narrow version looks at single bytes
// and so knows only the ASCII blanks.
bool IsSpace(wchar_t ch) { return ch == ' ' || (ch >= 9 && ch <= 13) || ch == 0x3000; }
bool IsSpace(char ch) { return ch == ' ' || (ch >= 9 && ch <= 13); }

// A null or empty set matches nothing, so trimming with one leaves the text alone and
// SpanExcluding returns all of it.
template <typename XCHAR>
bool InSet(XCHAR ch, const XCHAR* set) {
    for (; set && *set; ++set)
        if (*set == ch) return true;
    return false;
}

// Ordinal case folding of one character (the Windows case tables, not the C locale).
wchar_t Fold(wchar_t ch) {
    wchar_t c = ch;
    ::CharLowerBuffW(&c, 1);
    return c;
}
char Fold(char ch) { return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch; }

// Asks for the size first, then converts. Because n is given explicitly, the output carries no
// terminator; 0 means failure and leaves out untouched.
int ConvertToOther(const char* s, int n, std::vector<wchar_t>& out) {
    int units = ::MultiByteToWideChar(CP_ACP, 0, s, n, nullptr, 0);
    if (units <= 0) return 0;
    out.resize((size_t)units);
    return ::MultiByteToWideChar(CP_ACP, 0, s, n, out.data(), units);
}

int ConvertToOther(const wchar_t* s, int n, std::vector<char>& out) {
    int bytes = ::WideCharToMultiByte(CP_ACP, 0, s, n, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return 0;
    out.resize((size_t)bytes);
    return ::WideCharToMultiByte(CP_ACP, 0, s, n, out.data(), bytes, nullptr, nullptr);
}

}  // namespace

template <typename XCHAR>
int CStringT<XCHAR>::Len(PCXSTR s) {
    int n = 0;
    if (s)
        while (s[n]) ++n;
    return n;
}

// Stands in for the missing buffer of an empty string, so GetString never returns null.
template <typename XCHAR>
typename CStringT<XCHAR>::PCXSTR CStringT<XCHAR>::EmptyText() {
    static const XCHAR empty[1] = {0};
    return empty;
}

// Only sets length and terminator: when the text grows, the caller must fill the new characters. A
// shorter length keeps the larger buffer, so m_buf may hold more than m_len + 1 elements.
template <typename XCHAR>
void CStringT<XCHAR>::SetLength(int length) {
    if (length <= 0) {
        Empty();
        return;
    }
    if (m_buf.size() < (size_t)length + 1) m_buf.resize((size_t)length + 1);
    m_buf[length] = 0;
    m_len = length;
}

template <typename XCHAR>
void CStringT<XCHAR>::Assign(PCXSTR s, int length) {
    if (!s || length <= 0) {
        Empty();
        return;
    }
    // The copy is complete before the old buffer goes, so s may point into this string's own text.
    std::vector<XCHAR> buf(s, s + length);
    buf.push_back(0);
    m_buf.swap(buf);
    m_len = length;
}

template <typename XCHAR>
void CStringT<XCHAR>::AssignOther(const YCHAR* s, int length) {
    if (!s || length == 0 || (length < 0 && !*s)) {
        Empty();
        return;
    }
    // A negative length means text up to its terminator; a given length is converted whole,
    // including any NUL inside it.
    if (length < 0) {
        length = 0;
        while (s[length]) ++length;
    }
    std::vector<XCHAR> converted;
    int n = ConvertToOther(s, length, converted);
    Assign(converted.data(), n);
}

template <typename XCHAR>
void CStringT<XCHAR>::Append(PCXSTR s, int length) {
    if (!s || length <= 0) return;
    // s may point into this string's own buffer: copy before the buffer can move.
    std::vector<XCHAR> copy(s, s + length);
    // The old length is the write position and has to be read before SetLength changes it.
    int old = m_len;
    SetLength(old + length);
    std::copy(copy.begin(), copy.end(), m_buf.begin() + old);
}

// Null counts as empty text. The comparison ends at the first NUL, so anything after an embedded
// one is not seen. Characters are compared unsigned: narrow bytes from 0x80 up sort after ASCII
// even where char is signed.
template <typename XCHAR>
int CStringT<XCHAR>::Compare(PCXSTR other) const {
    PCXSTR a = GetString();
    PCXSTR b = other ? other : EmptyText();
    for (;; ++a, ++b) {
        using U = typename std::make_unsigned<XCHAR>::type;
        if (*a != *b) return U(*a) < U(*b) ? -1 : 1;
        if (!*a) return 0;
    }
}

template <typename XCHAR>
int CStringT<XCHAR>::CompareNoCase(PCXSTR other) const {
    PCXSTR a = GetString();
    PCXSTR b = other ? other : EmptyText();
    for (;; ++a, ++b) {
        using U = typename std::make_unsigned<XCHAR>::type;
        XCHAR fa = Fold(*a), fb = Fold(*b);
        if (fa != fb) return U(fa) < U(fb) ? -1 : 1;
        if (!*a) return 0;
    }
}

// A negative start is raised to 0 here, whereas the substring search below answers -1 for it.
template <typename XCHAR>
int CStringT<XCHAR>::Find(XCHAR ch, int start) const {
    for (int i = std::max(start, 0); i < m_len; ++i)
        if (m_buf[i] == ch) return i;
    return -1;
}

template <typename XCHAR>
int CStringT<XCHAR>::Find(PCXSTR sub, int start) const {
    int n = Len(sub);
    if (start < 0 || start > m_len) return -1;
    // An empty or null sub has n = 0 and matches at start itself, even when start equals the
    // length.
    for (int i = start; i + n <= m_len; ++i)
        if (std::equal(sub, sub + n, m_buf.begin() + i)) return i;
    return -1;
}

template <typename XCHAR>
int CStringT<XCHAR>::ReverseFind(XCHAR ch) const {
    for (int i = m_len - 1; i >= 0; --i)
        if (m_buf[i] == ch) return i;
    return -1;
}

template <typename XCHAR>
int CStringT<XCHAR>::FindOneOf(PCXSTR set) const {
    for (int i = 0; i < m_len; ++i)
        if (InSet(m_buf[i], set)) return i;
    return -1;
}

// Out-of-range arguments are clipped, not refused: Mid(2, 10) of "abcd" gives "cd". Testing first
// before clipping count against m_len - first avoids the sum first + count, which could overflow.
template <typename XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::Mid(int first, int count) const {
    first = std::max(first, 0);
    count = std::max(count, 0);
    if (first >= m_len) return CStringT();
    count = std::min(count, m_len - first);
    return CStringT(GetString() + first, count);
}

template <typename XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::Right(int count) const {
    count = std::min(std::max(count, 0), m_len);
    return CStringT(GetString() + m_len - count, count);
}

template <typename XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::SpanIncluding(PCXSTR set) const {
    int i = 0;
    while (i < m_len && InSet(m_buf[i], set)) ++i;
    return Left(i);
}

template <typename XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::SpanExcluding(PCXSTR set) const {
    int i = 0;
    while (i < m_len && !InSet(m_buf[i], set)) ++i;
    return Left(i);
}

// Separators in a row count as one, so no empty tokens come out. With "a,,b" and ",", start 0
// gives "a" and start 2; the next call skips the second comma, gives "b" and start 4; the third
// sets start to -1.
template <typename XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::Tokenize(PCXSTR tokens, int& start) const {
    if (start < 0) return CStringT();
    int i = start;
    while (i < m_len && InSet(m_buf[i], tokens)) ++i;
    if (i >= m_len) {
        start = -1;
        return CStringT();
    }
    int end = i;
    while (end < m_len && !InSet(m_buf[end], tokens)) ++end;
    // Steps over the separator that ended the token; at the end of the text start stays at m_len,
    // and the next call reports the end.
    start = end < m_len ? end + 1 : end;
    return Mid(i, end - i);
}

template <typename XCHAR>
int CStringT<XCHAR>::Replace(XCHAR oldCh, XCHAR newCh) {
    int count = 0;
    for (int i = 0; i < m_len; ++i)
        if (m_buf[i] == oldCh) {
            m_buf[i] = newCh;
            ++count;
        }
    return count;
}

// Scans the old text once from the left and never looks into inserted text: replacing "aa" by "b"
// in "aaa" gives "ba" and returns 1. A null newText deletes the matches.
template <typename XCHAR>
int CStringT<XCHAR>::Replace(PCXSTR oldText, PCXSTR newText) {
    int oldLen = Len(oldText), newLen = Len(newText);
    // An empty oldText would match everywhere without moving i, and the loop would not end.
    if (oldLen == 0 || m_len == 0) return 0;
    std::vector<XCHAR> out;
    int count = 0;
    int i = 0;
    while (i < m_len) {
        if (i + oldLen <= m_len && std::equal(oldText, oldText + oldLen, m_buf.begin() + i)) {
            out.insert(out.end(), newText, newText + newLen);
            i += oldLen;
            ++count;
        } else {
            out.push_back(m_buf[i++]);
        }
    }
    if (count) Assign(out.data(), (int)out.size());
    return count;
}

template <typename XCHAR>
int CStringT<XCHAR>::Remove(XCHAR ch) {
    int kept = 0;
    // Compacts in place; kept never passes i, so no character is overwritten before it has been
    // read.
    for (int i = 0; i < m_len; ++i)
        if (m_buf[i] != ch) m_buf[kept++] = m_buf[i];
    int removed = m_len - kept;
    SetLength(kept);
    return removed;
}

template <typename XCHAR>
int CStringT<XCHAR>::Insert(int index, XCHAR ch) {
    // The character becomes a terminated text, so inserting a NUL inserts nothing.
    XCHAR text[2] = {ch, 0};
    return Insert(index, text);
}

// The index is clipped to the text, so a large one appends. The result is built apart, which lets
// text point into this string.
template <typename XCHAR>
int CStringT<XCHAR>::Insert(int index, PCXSTR text) {
    index = std::min(std::max(index, 0), m_len);
    CStringT result = Left(index);
    result += text;
    result += Mid(index);
    *this = std::move(result);
    return m_len;
}

template <typename XCHAR>
int CStringT<XCHAR>::Delete(int index, int count) {
    index = std::max(index, 0);
    if (count > 0 && index < m_len) {
        count = std::min(count, m_len - index);
        // The terminator sits behind the erased range and moves down with the rest.
        m_buf.erase(m_buf.begin() + index, m_buf.begin() + index + count);
        m_len -= count;
        if (m_len == 0) Empty();
    }
    return m_len;
}

template <typename XCHAR>
template <typename Pred>
CStringT<XCHAR>& CStringT<XCHAR>::TrimLeftWhere(Pred drop) {
    int i = 0;
    while (i < m_len && drop(m_buf[i])) ++i;
    return *this = Mid(i);
}

// Shortens in place through SetLength, while the left-hand version has to build a new string with
// Mid.
template <typename XCHAR>
template <typename Pred>
CStringT<XCHAR>& CStringT<XCHAR>::TrimRightWhere(Pred drop) {
    int n = m_len;
    while (n > 0 && drop(m_buf[n - 1])) --n;
    SetLength(n);
    return *this;
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimLeft() {
    return TrimLeftWhere([](XCHAR c) { return IsSpace(c); });
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimLeft(XCHAR ch) {
    return TrimLeftWhere([ch](XCHAR c) { return c == ch; });
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimLeft(PCXSTR set) {
    return TrimLeftWhere([set](XCHAR c) { return InSet(c, set); });
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimRight() {
    return TrimRightWhere([](XCHAR c) { return IsSpace(c); });
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimRight(XCHAR ch) {
    return TrimRightWhere([ch](XCHAR c) { return c == ch; });
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimRight(PCXSTR set) {
    return TrimRightWhere([set](XCHAR c) { return InSet(c, set); });
}

template <>
CStringT<wchar_t>& CStringT<wchar_t>::MakeUpper() {
    // The length is passed, so the terminator is not touched; an empty string may have no buffer
    // to pass.
    if (m_len) ::CharUpperBuffW(m_buf.data(), (DWORD)m_len);
    return *this;
}

template <>
CStringT<wchar_t>& CStringT<wchar_t>::MakeLower() {
    if (m_len) ::CharLowerBuffW(m_buf.data(), (DWORD)m_len);
    return *this;
}

// Narrow text is ANSI (936): ASCII-only case mapping that steps over double-byte characters,
// whose trail bytes include the values of 'A'..'Z'.
namespace {
void MapAsciiCase(char* text, int length, char from, char to) {
    for (int i = 0; i < length; ++i) {
        unsigned char c = (unsigned char)text[i];
        // A lead byte at the very end has no trail byte to skip; it falls through, and being 0x80
        // or above lies outside the letter range.
        if (c >= 0x80 && ::IsDBCSLeadByte(c) && i + 1 < length) {
            ++i;
            continue;
        }
        if (c >= from && c <= from + 25) text[i] = char(c - from + to);
    }
}
}  // namespace

template <>
CStringT<char>& CStringT<char>::MakeUpper() {
    MapAsciiCase(m_buf.data(), m_len, 'a', 'A');
    return *this;
}

template <>
CStringT<char>& CStringT<char>::MakeLower() {
    MapAsciiCase(m_buf.data(), m_len, 'A', 'a');
    return *this;
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::MakeReverse() {
    // Reverses the characters only, leaving the terminator in its place.
    std::reverse(m_buf.begin(), m_buf.begin() + m_len);
    return *this;
}

template <typename XCHAR>
void CStringT<XCHAR>::Format(PCXSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// The output is finished in a separate vector before Assign, so an argument may point to this
// string's present text. The vector holds no terminator; its size is the length.
template <typename XCHAR>
void CStringT<XCHAR>::FormatV(PCXSTR format, va_list args) {
    std::vector<XCHAR> out;
    platform::AppendFormatV(out, format, args);
    Assign(out.data(), (int)out.size());
}

template <typename XCHAR>
void CStringT<XCHAR>::AppendFormat(PCXSTR format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

template <typename XCHAR>
void CStringT<XCHAR>::AppendFormatV(PCXSTR format, va_list args) {
    std::vector<XCHAR> out;
    platform::AppendFormatV(out, format, args);
    Append(out.data(), (int)out.size());
}

template <typename XCHAR>
typename CStringT<XCHAR>::PXSTR CStringT<XCHAR>::GetBuffer() {
    return GetBuffer(m_len);
}

// Never cuts the text, even for a small minLength. The pointer holds only until the string is
// changed by another call that replaces or grows its buffer.
template <typename XCHAR>
typename CStringT<XCHAR>::PXSTR CStringT<XCHAR>::GetBuffer(int minLength) {
    size_t need = (size_t)std::max(minLength, m_len) + 1;
    if (m_buf.size() < need) m_buf.resize(need, 0);
    return m_buf.data();
}

template <typename XCHAR>
typename CStringT<XCHAR>::PXSTR CStringT<XCHAR>::GetBufferSetLength(int length) {
    length = std::max(length, 0);
    PXSTR p = GetBuffer(length);
    // The length applies at once, so the caller must fill all the characters itself.
    m_len = length;
    m_buf[length] = 0;
    return p;
}

// With -1 the search for the NUL stops at the buffer's end, and a larger newLength is cut to it.
// After GetBuffer(260) and writing "abc", the length becomes 3.
template <typename XCHAR>
void CStringT<XCHAR>::ReleaseBuffer(int newLength) {
    if (m_buf.empty()) {
        m_len = 0;
        return;
    }
    int capacity = (int)m_buf.size() - 1;
    if (newLength < 0) {
        newLength = 0;
        while (newLength < capacity && m_buf[newLength]) ++newLength;
    }
    newLength = std::min(newLength, capacity);
    m_buf[newLength] = 0;
    m_len = newLength;
    if (m_len == 0) Empty();
}

// Makes room without changing the text. It helps later appends; Assign swaps in its own buffer and
// drops the reserve.
template <typename XCHAR>
void CStringT<XCHAR>::Preallocate(int length) {
    GetBuffer(length);
}

// Only ever shortens: a negative or longer length changes nothing.
template <typename XCHAR>
void CStringT<XCHAR>::Truncate(int length) {
    if (length >= 0 && length < m_len) SetLength(length);
}

template <>
BOOL CStringT<wchar_t>::LoadString(UINT id) {
    const wchar_t* text = nullptr;
    // With a zero size LoadStringW hands out the resource text itself (not terminated).
    int n = ::LoadStringW(::GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (n <= 0 || !text) return FALSE;
    // The text belongs to the resource and is not terminated, so exactly n characters are copied.
    // On failure above, the string keeps its old value.
    Assign(text, n);
    return TRUE;
}

template <>
BOOL CStringT<char>::LoadString(UINT id) {
    // Loads the wide text, then converts it to ANSI through the assignment.
    CStringT<wchar_t> wide;
    if (!wide.LoadString(id)) return FALSE;
    *this = wide;
    return TRUE;
}

// The header declares both types as extern template, so other files link to the bodies generated
// here; a third character type would find none.
template class CStringT<wchar_t>;
template class CStringT<char>;
