#pragma once
// CString: the MFC string on 2-byte WCHAR (CStringW), and its narrow companion CStringA whose
// bytes are in the ANSI code page (936 at run time). Narrow text given to a CStringW, and wide
// text given to a CStringA, is converted through the ANSI code page. Comparison (==, <, Compare)
// is ordinal, so a CString works as a key of std::map. Format follows platform/Format.h.
// Never pass a CString itself through "..." (Format, printf): pass GetString() or (LPCWSTR).
#include <windows.h>

#include <cstdarg>
#include <type_traits>
#include <vector>

template <typename XCHAR>
class CStringT {
public:
    using PCXSTR = const XCHAR*;
    using PXSTR = XCHAR*;
    using YCHAR = typename std::conditional<sizeof(XCHAR) == 2, char, wchar_t>::type;

    CStringT() = default;
    CStringT(const CStringT&) = default;
    CStringT(CStringT&& other) noexcept : m_buf(std::move(other.m_buf)), m_len(other.m_len) { other.m_len = 0; }
    CStringT(PCXSTR text) { Assign(text, Len(text)); }
    CStringT(PCXSTR text, int length) { Assign(text, length < 0 ? 0 : length); }
    CStringT(const YCHAR* text) { AssignOther(text, -1); }
    CStringT(const YCHAR* text, int length) { AssignOther(text, length < 0 ? 0 : length); }
    CStringT(const CStringT<YCHAR>& other) { AssignOther(other.GetString(), other.GetLength()); }
    explicit CStringT(XCHAR ch, int repeat = 1) {
        for (int i = 0; i < repeat; ++i) Append(&ch, 1);
    }

    CStringT& operator=(const CStringT&) = default;
    CStringT& operator=(CStringT&& other) noexcept {
        m_buf = std::move(other.m_buf);
        m_len = other.m_len;
        other.m_len = 0;
        return *this;
    }
    CStringT& operator=(PCXSTR text) { return *this = CStringT(text); }
    CStringT& operator=(const YCHAR* text) { return *this = CStringT(text); }
    CStringT& operator=(const CStringT<YCHAR>& other) { return *this = CStringT(other); }
    CStringT& operator=(XCHAR ch) { return *this = CStringT(ch); }

    int GetLength() const { return m_len; }
    bool IsEmpty() const { return m_len == 0; }
    void Empty() { m_buf.clear(); m_len = 0; }
    PCXSTR GetString() const { return m_buf.empty() ? EmptyText() : m_buf.data(); }
    operator PCXSTR() const { return GetString(); }

    XCHAR GetAt(int index) const { return (index >= 0 && index < m_len) ? m_buf[index] : XCHAR(0); }
    XCHAR operator[](int index) const { return GetAt(index); }
    void SetAt(int index, XCHAR ch) {
        if (index >= 0 && index < m_len) m_buf[index] = ch;
    }

    CStringT& operator+=(const CStringT& s) { Append(s.GetString(), s.GetLength()); return *this; }
    CStringT& operator+=(PCXSTR s) { Append(s, Len(s)); return *this; }
    CStringT& operator+=(const YCHAR* s) { return *this += CStringT(s); }
    CStringT& operator+=(XCHAR ch) { Append(&ch, 1); return *this; }
    void Append(PCXSTR s, int length);
    void Append(PCXSTR s) { Append(s, Len(s)); }
    void AppendChar(XCHAR ch) { Append(&ch, 1); }

    friend CStringT operator+(const CStringT& a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, PCXSTR b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(PCXSTR a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, XCHAR b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(XCHAR a, const CStringT& b) { CStringT r(a); r += b; return r; }

    // Ordinal comparisons: <0, 0 or >0.
    int Compare(PCXSTR other) const;
    int CompareNoCase(PCXSTR other) const;
    friend bool operator==(const CStringT& a, const CStringT& b) { return a.Compare(b) == 0; }
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(PCXSTR a, const CStringT& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return a.Compare(b) != 0; }
    friend bool operator!=(const CStringT& a, PCXSTR b) { return a.Compare(b) != 0; }
    friend bool operator!=(PCXSTR a, const CStringT& b) { return b.Compare(a) != 0; }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.Compare(b) < 0; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return a.Compare(b) > 0; }
    friend bool operator<=(const CStringT& a, const CStringT& b) { return a.Compare(b) <= 0; }
    friend bool operator>=(const CStringT& a, const CStringT& b) { return a.Compare(b) >= 0; }

    // Positions are 0-based; -1 means not found.
    int Find(XCHAR ch, int start = 0) const;
    int Find(PCXSTR sub, int start = 0) const;
    int ReverseFind(XCHAR ch) const;
    int FindOneOf(PCXSTR set) const;

    CStringT Mid(int first) const { return Mid(first, m_len); }
    CStringT Mid(int first, int count) const;
    CStringT Left(int count) const { return Mid(0, count); }
    CStringT Right(int count) const;
    CStringT SpanIncluding(PCXSTR set) const;
    CStringT SpanExcluding(PCXSTR set) const;
    // The token from start on, separated by any character of tokens; start moves past it and
    // becomes -1 (with an empty result) when no token is left.
    CStringT Tokenize(PCXSTR tokens, int& start) const;

    int Replace(XCHAR oldCh, XCHAR newCh);
    int Replace(PCXSTR oldText, PCXSTR newText);
    int Remove(XCHAR ch);
    int Insert(int index, XCHAR ch);
    int Insert(int index, PCXSTR text);
    int Delete(int index, int count = 1);

    CStringT& Trim() { return TrimRight().TrimLeft(); }
    CStringT& Trim(XCHAR ch) { return TrimRight(ch).TrimLeft(ch); }
    CStringT& Trim(PCXSTR set) { return TrimRight(set).TrimLeft(set); }
    CStringT& TrimLeft();
    CStringT& TrimLeft(XCHAR ch);
    CStringT& TrimLeft(PCXSTR set);
    CStringT& TrimRight();
    CStringT& TrimRight(XCHAR ch);
    CStringT& TrimRight(PCXSTR set);

    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT& MakeReverse();

    void Format(PCXSTR format, ...);
    void FormatV(PCXSTR format, va_list args);
    void AppendFormat(PCXSTR format, ...);
    void AppendFormatV(PCXSTR format, va_list args);

    // A writable buffer of at least minLength characters (plus a terminator) holding the
    // current text. After writing, ReleaseBuffer(-1) takes the length up to the first NUL,
    // ReleaseBuffer(n) takes n characters.
    PXSTR GetBuffer();
    PXSTR GetBuffer(int minLength);
    PXSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
    void Preallocate(int length);
    void Truncate(int length);

    // The string with this id from the program's string table; false when there is none.
    BOOL LoadString(UINT id);

private:
    static int Len(PCXSTR s);
    static PCXSTR EmptyText();
    void Assign(PCXSTR s, int length);
    void AssignOther(const YCHAR* s, int length);
    void SetLength(int length);
    template <typename Pred>
    CStringT& TrimLeftWhere(Pred drop);
    template <typename Pred>
    CStringT& TrimRightWhere(Pred drop);

    std::vector<XCHAR> m_buf;  // m_len characters and a terminator; empty for the empty text
    int m_len = 0;
};

using CStringW = CStringT<wchar_t>;
using CStringA = CStringT<char>;
using CString = CStringW;

template <> CStringT<wchar_t>& CStringT<wchar_t>::MakeUpper();
template <> CStringT<wchar_t>& CStringT<wchar_t>::MakeLower();
template <> CStringT<char>& CStringT<char>::MakeUpper();
template <> CStringT<char>& CStringT<char>::MakeLower();
template <> BOOL CStringT<wchar_t>::LoadString(UINT id);
template <> BOOL CStringT<char>::LoadString(UINT id);

extern template class CStringT<wchar_t>;
extern template class CStringT<char>;
