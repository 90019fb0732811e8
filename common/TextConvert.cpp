/*
 * Converts texts between UTF-16 and narrow code pages in two passes: a first Win32 call without
 * output asks for the size, a second fills a buffer of that size. The length -1 makes both calls
 * include the terminator, so an empty text counts as 1 and 0 means failure. WideToNarrow and
 * NarrowToWide serve the converters with per-thread results and write to the caller's buffer when
 * one is given. The remaining functions work through local buffers or write straight into memory
 * that belongs to the caller.
 */
#include "common/TextConvert.h"

#include "common/RunLog.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kBufferUnits = 2048;
constexpr int kMaxCodePageUnits = 131072;
constexpr int kMaxCodePageBytes = 262144;

// One set per thread, so that two threads converting at once each keep their own result.
struct ConvertStorage {
    char ansi[kBufferUnits];
    char utf8[kBufferUnits];
    wchar_t wide[kBufferUnits];
    // Long ANSI and long UTF-8 results share this slot although their short ones have separate
    // buffers, so a long result of either kind frees the other.
    std::unique_ptr<char[]> narrowHeap;
    std::unique_ptr<wchar_t[]> wideHeap;
};

ConvertStorage& Storage() {
    static thread_local ConvertStorage storage;
    return storage;
}

// Narrow result of size bytes (terminator included) in the given fixed buffer or the heap slot.
char* NarrowResult(char* fixed, int size) {
    ConvertStorage& s = Storage();
    if (size < kBufferUnits) {
        memset(fixed, 0, kBufferUnits);
        return fixed;
    }
    // The trailing () zero-fills the block, as memset does for the fixed buffer; reset then frees
    // the earlier long result, so pointers to it end here.
    s.narrowHeap.reset(new char[(size_t)size + 1]());
    return s.narrowHeap.get();
}

wchar_t* WideResult(int units) {
    ConvertStorage& s = Storage();
    if (units < kBufferUnits) {
        memset(s.wide, 0, sizeof s.wide);
        return s.wide;
    }
    s.wideHeap.reset(new wchar_t[(size_t)units + 1]());
    return s.wideHeap.get();
}

char* WideToNarrow(UINT codePage, const wchar_t* text, char* out, char* fixed) {
    if (!text) return nullptr;
    int size = ::WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size < 1) return nullptr;
    // Narrow results do not touch the wide storage, so the result of AnsiToWide can be passed
    // straight to WideToUtf8.
    char* result = out ? out : NarrowResult(fixed, size);
    ::WideCharToMultiByte(codePage, 0, text, -1, result, size, nullptr, nullptr);
    return result;
}

wchar_t* NarrowToWide(UINT codePage, const char* text, wchar_t* out) {
    if (!text) return nullptr;
    int units = ::MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (units < 1) return nullptr;
    wchar_t* result = out ? out : WideResult(units);
    ::MultiByteToWideChar(codePage, 0, text, -1, result, units);
    return result;
}

}  // namespace

char* WideToAnsi(const wchar_t* text, char* out) {
    return WideToNarrow(CP_ACP, text, out, Storage().ansi);
}

wchar_t* AnsiToWide(const char* text, wchar_t* out) { return NarrowToWide(CP_ACP, text, out); }

char* WideToUtf8(const wchar_t* text, char* out) {
    return WideToNarrow(CP_UTF8, text, out, Storage().utf8);
}

wchar_t* Utf8ToWide(const char* text) { return NarrowToWide(CP_UTF8, text, nullptr); }

bool ConvertCodePage(const char* source, char* destination, UINT sourceCodePage, UINT destinationCodePage) {
    if (!destination) return false;
    if (!source) {
        destination[0] = 0;
        return false;
    }
    // Callers convert in place (source == destination): read it all before writing.
    int units = ::MultiByteToWideChar(sourceCodePage, 0, source, -1, nullptr, 0);
    // units includes the terminator, so a text of 131,071 units still fits; a failed (0) or too
    // large count leaves the vector empty, which the next test takes as a refusal.
    std::vector<wchar_t> wide(units > 0 && units <= kMaxCodePageUnits ? (size_t)units : 0, 0);
    if (wide.empty() || !::MultiByteToWideChar(sourceCodePage, 0, source, -1, wide.data(), units)) {
        destination[0] = 0;
        WriteRunLog("ConvertCodePage: text of %d units refused (code page %u to %u)", units,
                    sourceCodePage, destinationCodePage);
        return false;
    }
    int bytes = ::WideCharToMultiByte(destinationCodePage, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    // Checked before the write, because the size of destination is not known here: the caller must
    // provide room for the whole result, at most 262,144 bytes with the terminator.
    if (bytes < 1 || bytes > kMaxCodePageBytes) {
        destination[0] = 0;
        WriteRunLog("ConvertCodePage: result of %d bytes refused (code page %u to %u)", bytes,
                    sourceCodePage, destinationCodePage);
        return false;
    }
    ::WideCharToMultiByte(destinationCodePage, 0, wide.data(), -1, destination, bytes, nullptr, nullptr);
    return true;
}

bool AnsiStringToWide(const std::string& text, wchar_t* out) {
    if (!out) return false;
    // Emptied first, so a refusal below leaves a terminated empty text.
    out[0] = 0;
    int units = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (units < 1 || units > kMaxCodePageUnits) return false;
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out, units);
    return true;
}

CString AnsiToCString(const std::string& text) {
    CString out;
    int units = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    // 1 is the terminator alone and 0 a failure; both leave out empty.
    if (units > 1) {
        ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out.GetBuffer(units), units);
        // Writing into the buffer does not set the CString's length; ReleaseBuffer does, by
        // measuring up to the terminator.
        out.ReleaseBuffer();
    }
    return out;
}

CString Utf8ToCString(CString& out, const char* text) {
    // Emptied before any test, so null, empty or failed input cannot leave the earlier contents
    // behind.
    out.Empty();
    if (!text) return out;
    int units = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (units > 1) {
        ::MultiByteToWideChar(CP_UTF8, 0, text, -1, out.GetBuffer(units), units);
        out.ReleaseBuffer();
    }
    return out;
}

char* WideToUtf8Alloc(const wchar_t* text) {
    if (!text) return nullptr;
    int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size < 1) return nullptr;
    // Allocated with calloc, not new, because the caller releases the block with free.
    char* block = static_cast<char*>(calloc((size_t)size + 1, 1));
    if (!block) return nullptr;
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, block, size, nullptr, nullptr);
    return block;
}

void Utf8StringToCp936(std::string& text) {
    int units = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    // On failure text keeps its UTF-8 contents, here and at the second size check; it is assigned
    // only once the new text is complete.
    if (units < 1) return;
    std::vector<wchar_t> wide((size_t)units, 0);
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), units);
    int bytes = ::WideCharToMultiByte(936, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes < 1) return;
    std::vector<char> narrow((size_t)bytes, 0);
    ::WideCharToMultiByte(936, 0, wide.data(), -1, narrow.data(), bytes, nullptr, nullptr);
    text.assign(narrow.data());
}
