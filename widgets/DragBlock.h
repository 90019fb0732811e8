#pragma once
// The CF_TEXT blocks that the report list and the tree offer to drop targets (the video
// grid reads them): a 32-bit source kind followed by a NUL-terminated ANSI text.
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

namespace widgets {

constexpr size_t kDragBlockBytes = 1028;
constexpr size_t kDragTextBytes = 1024;          // room for the text and its NUL
constexpr int32_t kDragKindTree = 1;
constexpr int32_t kDragKindList = 2;
constexpr int kTreeDragTextChars = 255;          // the tree hands over at most this much

// "LIST:" and the first-column text in the ANSI code page, or "LIST:<row>" for an empty text.
std::string ListDragText(const WCHAR* firstColumn, int row);

// "TREE:" and the item text (at most 255 UTF-16 units) in the ANSI code page, or
// "TREE:<handle value>" for an empty text.
std::string TreeDragText(const WCHAR* itemText, intptr_t handleValue);

// Cuts an ANSI text to at most maxBytes without splitting a double-byte character.
std::string CutAnsiText(const std::string& text, size_t maxBytes);

// The 1028-byte block: kind (little-endian), then the text cut to fit with its NUL.
std::vector<BYTE> MakeDragBlock(int32_t kind, const std::string& ansiText);

}  // namespace widgets
