#pragma once
// Base64 (RFC 4648 alphabet, "=" padding).
#include <string>

// With a CR LF after every 76 characters of whole groups.
std::string Base64EncodeLines(const unsigned char* data, int length);

// Without line breaks, in a new malloc block the caller frees with free(); null for null data.
char* base64Encode(const unsigned char* data, unsigned length);

// Decodes text in the RFC 4648 alphabet (padding optional, no line breaks); false on any other
// character.
bool Base64Decode(const char* text, size_t length, std::string* out);
