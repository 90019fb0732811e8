/*
 * Checks how a dragged list row or tree item becomes a fixed block of 1028 bytes. ListDragText and
 * TreeDragText build a prefixed ANSI text, and MakeDragBlock stores it behind a four-byte source
 * kind. Texts too long for the block are cut between characters, the rule CutAnsiText is also
 * tested for alone.
 */
#include "widgets/DragBlock.h"
#include "tests/support/Doctest.h"

#include <initializer_list>

#include <cstring>
#include <string>

using namespace widgets;

namespace {
// Skips the four kind bytes and reads up to the first NUL, so it relies on the block being
// terminated.
std::string BlockText(const std::vector<BYTE>& b) {
    return std::string(reinterpret_cast<const char*>(b.data() + 4));
}
}  // namespace

TEST_CASE("drag texts of list rows and tree items") {
    // The expected bytes, such as b4 f3, hold only in code page 936.
    REQUIRE(::GetACP() == 936);    // the test environment runs in the Chinese code page
    struct Row { const WCHAR* text; int row; intptr_t handle; const char* list; const char* tree; };
    // An empty or null text falls back to the row number or the handle, written in decimal.
    const Row rows[] = {
        {L"cam-01", 7, 0x1234, "LIST:cam-01", "TREE:cam-01"},
        {L"", 12, 4660, "LIST:12", "TREE:4660"},
        {nullptr, 0, 1, "LIST:0", "TREE:1"},
        {L"\u5927\u95e8", 3, 9, "LIST:\xb4\xf3\xc3\xc5", "TREE:\xb4\xf3\xc3\xc5"},
    };
    for (const Row& r : rows) {
        CAPTURE(r.list);
        CHECK(ListDragText(r.text, r.row) == r.list);
        CHECK(TreeDragText(r.text, r.handle) == r.tree);
    }
}

TEST_CASE("drag blocks carry the source kind and a NUL-terminated text") {
    struct Case { int32_t kind; BYTE first; };
    for (Case c : {Case{kDragKindList, 2}, Case{kDragKindTree, 1}}) {
        CAPTURE(c.kind);
        auto block = MakeDragBlock(c.kind, "LIST:abc");
        REQUIRE(block.size() == 1028);
        // The kind is a little-endian int32, so its value shows in byte 0 and the next three are
        // zero.
        CHECK(block[0] == c.first);
        CHECK(block[1] == 0);
        CHECK(block[2] == 0);
        CHECK(block[3] == 0);
        CHECK(BlockText(block) == "LIST:abc");
        CHECK(block[4 + 8] == 0);
    }
}

TEST_CASE("long drag texts are cut to the block without splitting a Chinese character") {
    // A 2000-character first column overran the fixed text buffer.
    std::u16string longText(2000, u'\u5927');
    std::string text = ListDragText(reinterpret_cast<const WCHAR*>(longText.c_str()), 0);
    auto block = MakeDragBlock(kDragKindList, text);
    REQUIRE(block.size() == 1028);
    std::string inBlock = BlockText(block);
    CHECK(inBlock.size() <= 1023);
    CHECK(block[1027] == 0);
    // "LIST:" is 5 bytes, then whole two-byte characters only.
    CHECK((inBlock.size() - 5) % 2 == 0);
    // 1028 - 4 leaves 1024 bytes, one of them the NUL. The other 1023 hold the prefix of 5 and 509
    // characters of two bytes, with no byte to spare.
    CHECK(inBlock.size() == 1023);

    struct Cut { const char* in; size_t max; const char* out; };
    // A limit of 3 falls inside the two-byte character, so its first byte goes too and "ab"
    // remains.
    const Cut cuts[] = {
        {"ab\xb4\xf3", 3, "ab"},
        {"ab\xb4\xf3", 4, "ab\xb4\xf3"},
        {"\xb4\xf3x", 1, ""},
        {"abc", 2, "ab"},
    };
    for (const Cut& c : cuts) {
        CAPTURE(c.in);
        CHECK(CutAnsiText(c.in, c.max) == c.out);
    }
}

TEST_CASE("tree drag text takes at most 255 characters of the item") {
    std::u16string text(400, u'x');
    std::string drag = TreeDragText(reinterpret_cast<const WCHAR*>(text.c_str()), 1);
    CHECK(drag.size() == 5 + 255);
}
