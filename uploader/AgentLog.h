#pragma once
// The agent's console lines. The agent runs hidden, so these are for whoever starts it by hand
// or redirects its output (the tests do). Lines are formatted in UTF-8 and written in the ANSI
// code page, whole, from any thread.
#include <string>

void AgentWrite(const char* utf8Format, ...) __attribute__((format(printf, 1, 2)));
// UTF-8 of a UTF-16 text, for the %s of AgentWrite.
std::string Utf8(const wchar_t* text);
