#pragma once
// Text conversions at the program's edges: UTF-16 inside, UTF-8 for the server (JSON, libcurl),
// the ANSI code page (936) for files, SQL texts and log lines.
//
// Converters with per-thread result storage (WideToAnsi, AnsiToWide and WideToUtf8 without
// `out`, Utf8ToWide): the result stays valid only until the same thread calls a converter
// sharing that storage again: WideToAnsi/WideToUtf8 share the narrow result, AnsiToWide/
// Utf8ToWide the wide one. Copy it at once (into a CString, std::string or own buffer).
// Other threads never disturb it. Results under 2048 characters use a fixed buffer; longer
// ones one heap block per thread and kind, freed by the next long result or at thread exit.
// With `out` given, the result is written there (the caller guarantees the room).
// Every converter returns null for a null source; an empty source gives an empty result.
#include <string>

#include "platform/CString.h"

char* WideToAnsi(const wchar_t* text, char* out = nullptr);
wchar_t* AnsiToWide(const char* text, wchar_t* out = nullptr);
char* WideToUtf8(const wchar_t* text, char* out = nullptr);
wchar_t* Utf8ToWide(const char* text);

// Converters with caller-owned results; safe on any thread.
//
// A terminated text from one code page to another, written terminated into destination.
// Texts beyond 131,071 UTF-16 units or results beyond 262,143 bytes are refused: destination
// gets an empty text and the result is false.
bool ConvertCodePage(const char* source, char* destination, UINT sourceCodePage, UINT destinationCodePage);
// ANSI text up to its first NUL into out (terminated); false (out empty) beyond 131,071 units.
bool AnsiStringToWide(const std::string& text, wchar_t* out);
// ANSI text (a record's narrow name or id) up to its first NUL, as a CString; any length.
CString AnsiToCString(const std::string& text);
// UTF-8 text up to its first NUL, assigned to out and returned (empty for null).
CString Utf8ToCString(CString& out, const char* text);
// UTF-8 in a new malloc block the caller frees with free(); null for null.
char* WideToUtf8Alloc(const wchar_t* text);
// Replaces UTF-8 contents by the same text in code page 936.
void Utf8StringToCp936(std::string& text);
