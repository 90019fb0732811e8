/*
 * Builds the byte block that a drag source offers. ListDragText and TreeDragText convert an item's
 * text to the ANSI code page and put a prefix before it, and an item without text is named by its
 * row or handle value. MakeDragBlock then writes the kind number and the text, cut to the fixed
 * room.
 */
#include "widgets/DragBlock.h"

#include <cstring>

namespace widgets {

namespace {

std::string ToAnsi(const WCHAR* text, int chars) {
    if (!text || chars <= 0)
        return {};
    // This call only measures. The length is passed explicitly, so the count includes no NUL.
    int bytes = ::WideCharToMultiByte(CP_ACP, 0, text, chars, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string out(bytes, '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, chars, &out[0], bytes, nullptr, nullptr);
    return out;
}

int BoundedLength(const WCHAR* text, int maxChars) {
    int n = 0;
    while (text && n < maxChars && text[n])
        ++n;
    return n;
}

}  // namespace

std::string ListDragText(const WCHAR* firstColumn, int row) {
    // Only what fits the block is converted: a cell may be much longer than a drag needs.
    std::string text = ToAnsi(firstColumn, BoundedLength(firstColumn, kDragTextBytes));
    if (text.empty())
        return "LIST:" + std::to_string(row);
    return "LIST:" + text;
}

std::string TreeDragText(const WCHAR* itemText, intptr_t handleValue) {
    std::string text = ToAnsi(itemText, BoundedLength(itemText, kTreeDragTextChars));
    if (text.empty())
        return "TREE:" + std::to_string(static_cast<long long>(handleValue));
    return "TREE:" + text;
}

std::string CutAnsiText(const std::string& text, size_t maxBytes) {
    size_t end = 0;
    while (end < text.size()) {
        // With maxBytes 2, "A" followed by a double-byte character is cut to "A", because 1 + 2
        // exceeds 2.
        size_t step = ::IsDBCSLeadByte(static_cast<BYTE>(text[end])) ? 2 : 1;
        if (end + step > maxBytes)
            break;
        end += step;
    }
    return text.substr(0, end);
}

std::vector<BYTE> MakeDragBlock(int32_t kind, const std::string& ansiText) {
    // The zero fill supplies the NUL: at most 1023 text bytes are copied into the 1024 after the
    // kind.
    std::vector<BYTE> block(kDragBlockBytes, 0);
    uint32_t k = static_cast<uint32_t>(kind);
    for (int i = 0; i < 4; ++i)
        block[i] = static_cast<BYTE>(k >> (8 * i));
    std::string text = CutAnsiText(ansiText, kDragTextBytes - 1);
    std::memcpy(block.data() + 4, text.data(), text.size());
    return block;
}

}  // namespace widgets
