/*
 * Checks the tree search, the display-order walk, the check and lock lists and the side-text cut
 * without a real tree control. MemoryTree implements TreeNav over a plain list of nodes, so the
 * functions under test walk it through that interface and the expected results can be written as
 * item numbers. The tree cases build the same seven-item sample. Searches and walks only read it,
 * while the ticks and locks live in TreeChecks and carry over from step to step within its case.
 */
#include "widgets/TreeChecks.h"
#include "widgets/TreeFind.h"
#include "tests/support/Doctest.h"

#include <vector>

using namespace widgets;

namespace {

// A tree in memory: items 1..n, handles are their numbers.
class MemoryTree : public TreeNav {
public:
    // A parent of 0 marks a root; otherwise it is the 1-based number of another node.
    struct Node { int parent; std::u16string text; };
    explicit MemoryTree(std::vector<Node> nodes) : m_nodes(std::move(nodes)) {}
    // Item numbers begin at 1 so that 0 can turn into the null handle, the "no item" answer; an
    // expected result of 0 in the table below therefore means nothing was found.
    static HTREEITEM H(int i) { return reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(i)); }
    static int I(HTREEITEM h) { return static_cast<int>(reinterpret_cast<intptr_t>(h)); }

    HTREEITEM FirstRoot() override { return FirstWithParent(0, 1); }
    HTREEITEM FirstChild(HTREEITEM item) override { return FirstWithParent(I(item), 1); }
    HTREEITEM NextSibling(HTREEITEM item) override {
        // Siblings are ordered by number alone, so the search resumes just after the item: for
        // item 2 it starts at 3, passes 3 and 4 (parent 2) and stops at 5.
        return FirstWithParent(Node_(item).parent, I(item) + 1);
    }
    HTREEITEM PrevSibling(HTREEITEM item) override {
        for (int i = I(item) - 1; i >= 1; --i)
            if (m_nodes[i - 1].parent == Node_(item).parent)
                return H(i);
        return nullptr;
    }
    HTREEITEM Parent(HTREEITEM item) override { return Node_(item).parent ? H(Node_(item).parent) : nullptr; }
    HTREEITEM Caret() override { return H(caret); }
    std::u16string Text(HTREEITEM item) override { return Node_(item).text; }

    int caret = 0;

private:
    // The handle must be a real item: item 1 sits at index 0, and a null handle would give index
    // -1.
    const Node& Node_(HTREEITEM h) { return m_nodes[I(h) - 1]; }
    HTREEITEM FirstWithParent(int parent, int from) {
        for (int i = from; i <= static_cast<int>(m_nodes.size()); ++i)
            if (m_nodes[i - 1].parent == parent)
                return H(i);
        return nullptr;
    }
    std::vector<Node> m_nodes;
};

// 1 root / 2 east (3 gate cam, 4 gate_cam2) / 5 west (6 yard, 7 Gatehouse)
MemoryTree Sample() {
    return MemoryTree({{0, u"root"}, {1, u"east"}, {2, u"gate cam"}, {2, u"gate_cam2"},
                       {1, u"west"}, {5, u"yard"}, {5, u"Gatehouse"}});
}

}  // namespace

TEST_CASE("items in display order") {
    MemoryTree t = Sample();
    std::vector<int> order;
    for (HTREEITEM h = t.FirstRoot(); h; h = NextItemInOrder(t, h))
        order.push_back(MemoryTree::I(h));
    CHECK(order == std::vector<int>{1, 2, 3, 4, 5, 6, 7});
    std::vector<int> back;
    // Null stands for the whole tree here, so the backward walk starts at 7, the last child of the
    // last branch.
    for (HTREEITEM h = LastItemInOrder(t, nullptr); h; h = PrevItemInOrder(t, h))
        back.push_back(MemoryTree::I(h));
    CHECK(back == std::vector<int>{7, 6, 5, 4, 3, 2, 1});
    CHECK(ItemLevel(t, MemoryTree::H(4)) == 2);
    CHECK(ItemLevel(t, MemoryTree::H(1)) == 0);
}

TEST_CASE("find order: wrap, whole word, case, not found after one round") {
    MemoryTree t = Sample();
    struct Row { const char* name; std::u16string text; bool matchCase; bool forward; bool whole; int start; int found; };
    // The whole-word search for "gate" from item 4 has to pass "Gatehouse" (7), where more letters
    // follow the match, then wrap and end at "gate cam" (3).
    const Row rows[] = {
        {"forward from start", u"gate", false, true, false, 2, 3},
        {"wraps from the last item to the first root", u"root", false, true, false, 7, 1},
        {"backward wraps to the last item", u"house", false, false, false, 1, 7},
        {"case ignored", u"GATEHOUSE", false, true, false, 1, 7},
        {"case kept", u"GATEHOUSE", true, true, false, 1, 0},
        {"whole word skips a word start", u"gate", false, true, true, 4, 3},
        {"whole word: '_' joins words", u"cam", false, true, true, 4, 3},
        {"whole word: standing alone before a blank", u"gate", false, true, true, 1, 3},
        {"not found after one round", u"nothing", false, true, false, 5, 0},
        {"not found backward", u"nothing", false, false, false, 5, 0},
        {"empty text finds nothing", u"", false, true, false, 1, 0},
    };
    for (const Row& r : rows) {
        CAPTURE(r.name);
        HTREEITEM found = FindTreeItem(t, r.text, r.matchCase, r.forward, r.whole, MemoryTree::H(r.start));
        CHECK(MemoryTree::I(found) == r.found);
    }
}

TEST_CASE("find from no start and no caret begins at the first root; an empty tree finds nothing") {
    // A null start without a caret item dereferenced nothing and looped.
    MemoryTree t = Sample();
    t.caret = 0;
    CHECK(MemoryTree::I(FindTreeItem(t, u"root", false, true, false, nullptr)) == 1);
    t.caret = 6;
    // "east" (2) also holds an "e", so an answer of 7 shows that the search began at the caret and
    // not at the first root.
    CHECK(MemoryTree::I(FindTreeItem(t, u"e", false, true, false, nullptr)) == 7);
    MemoryTree empty({});
    CHECK(FindTreeItem(empty, u"x", false, true, false, nullptr) == nullptr);
}

TEST_CASE("find next moves past the matching caret") {
    MemoryTree t = Sample();
    t.caret = 3;
    CHECK(MemoryTree::I(FindNextTreeItem(t, u"gate", false, true, false, MemoryTree::H(3))) == 4);
    // Items 3, 4 and 7 hold "gate"; going backward from 3 passes 2 and 1, then wraps to 7.
    CHECK(MemoryTree::I(FindNextTreeItem(t, u"gate", false, false, false, MemoryTree::H(3))) == 7);
    t.caret = 7;
    CHECK(MemoryTree::I(FindNextTreeItem(t, u"gate", false, true, false, MemoryTree::H(7))) == 3);
}

TEST_CASE("tree checks: ancestors, children, locks and deleted items") {
    MemoryTree t = Sample();
    TreeChecks checks;
    for (int i : {1, 2, 3, 4})
        checks.SetCheck(t, MemoryTree::H(i), true);
    // Unticking a grandchild unticks its parent and grandparent.
    CHECK(checks.SetCheck(t, MemoryTree::H(3), false));
    CHECK_FALSE(checks.IsChecked(MemoryTree::H(3)));
    CHECK_FALSE(checks.IsChecked(MemoryTree::H(2)));
    CHECK_FALSE(checks.IsChecked(MemoryTree::H(1)));
    CHECK(checks.IsChecked(MemoryTree::H(4)));

    // Ticking a parent brings every unlocked descendant along, one notice per flip.
    checks.Lock(MemoryTree::H(6), true);
    std::vector<int> toggled;
    CHECK(checks.Toggle(t, MemoryTree::H(1)));
    checks.SetChildrenCheck(t, MemoryTree::H(1), true,
                            [&](HTREEITEM h) { toggled.push_back(MemoryTree::I(h)); });
    // Item 4 was still ticked, so it does not flip and gives no notice; 6 is locked, and 1 itself
    // is not among its own descendants.
    CHECK(toggled == std::vector<int>{2, 3, 5, 7});
    CHECK_FALSE(checks.IsChecked(MemoryTree::H(6)));   // locked: kept as it was
    CHECK(checks.IsChecked(MemoryTree::H(7)));

    // A deleted item's handle leaves both lists: a new item may get the same handle.
    checks.ItemDeleted(MemoryTree::H(6));
    checks.ItemDeleted(MemoryTree::H(7));
    CHECK_FALSE(checks.IsLocked(MemoryTree::H(6)));
    CHECK_FALSE(checks.IsChecked(MemoryTree::H(7)));
}

#include "widgets/TreeItemText.h"

TEST_CASE("item text beside a side text is cut, never to a negative length") {
    struct Row { int content; int wide; int side; int text; int keep; };
    // The room is content / wide in whole characters: 200 / 12 gives 16, enough for 10 + 4, while
    // 40 / 12 gives 3, and 3 - 4 - 1 would be negative, so 0 is expected.
    const Row rows[] = {
        {200, 12, 4, 10, -1},    // fits
        {120, 12, 4, 10, 5},     // 10 characters of room: 10 - 4 - 1
        {40, 12, 4, 10, 0},      // less room than the side text: ".." alone (was -2)
        {0, 12, 4, 10, 0},
        {100, 0, 4, 10, -1},     // no measured width: leave the text alone
    };
    for (const Row& r : rows) {
        CAPTURE(r.content);
        CHECK(widgets::SideTextKeepChars(r.content, r.wide, r.side, r.text) == r.keep);
    }
}
