/*
 * Walks a tree in display order, forward or backward, and searches item texts along the walk.
 * FindNextTreeItem steps off a matching caret and hands over to FindTreeItem, which tests an item,
 * then lets Step choose the next until something matches or the round is complete. Step turns
 * either end of the walk into a jump to the opposite end. No position is kept between calls: the
 * caller supplies the start, or the caret serves.
 */
#include "widgets/TreeFind.h"

namespace widgets {

namespace {

std::u16string Lower(std::u16string s) {
    if (!s.empty())
        ::CharLowerBuffW(reinterpret_cast<WCHAR*>(&s[0]), static_cast<DWORD>(s.size()));
    return s;
}

// Digits do not count, so "cat" is a whole word in "cat5" but not in "cats".
bool IsWordChar(char16_t c) {
    return c == u'_' || ::IsCharAlphaW(static_cast<WCHAR>(c));
}

// Sets *wrapped on a jump but never clears it, so the caller must start it at false.
HTREEITEM Step(TreeNav& nav, HTREEITEM item, bool forward, bool* wrapped) {
    HTREEITEM next = forward ? NextItemInOrder(nav, item) : PrevItemInOrder(nav, item);
    if (!next) {
        *wrapped = true;
        next = forward ? nav.FirstRoot() : LastItemInOrder(nav, nullptr);
    }
    return next;
}

}  // namespace

HTREEITEM NextItemInOrder(TreeNav& nav, HTREEITEM item) {
    if (!item)
        return nullptr;
    if (HTREEITEM child = nav.FirstChild(item))
        return child;
    // Climbs from the item itself: after the last child of A comes A's next sibling, however deep
    // that child lay.
    for (HTREEITEM at = item; at; at = nav.Parent(at))
        if (HTREEITEM next = nav.NextSibling(at))
            return next;
    return nullptr;
}

HTREEITEM PrevItemInOrder(TreeNav& nav, HTREEITEM item) {
    if (!item)
        return nullptr;
    // With A holding a1 and a2, and B after A, the item before B is a2 and the item before a1 is
    // A.
    if (HTREEITEM prev = nav.PrevSibling(item))
        return LastItemInOrder(nav, prev);
    return nav.Parent(item);
}

HTREEITEM LastItemInOrder(TreeNav& nav, HTREEITEM item) {
    if (!item) {
        // The last root, so that a backward search reaches every root's items.
        item = nav.FirstRoot();
        while (HTREEITEM next = item ? nav.NextSibling(item) : nullptr)
            item = next;
    }
    while (item) {
        HTREEITEM child = nav.FirstChild(item);
        if (!child)
            break;
        while (HTREEITEM next = nav.NextSibling(child))
            child = next;
        item = child;
    }
    return item;
}

int ItemLevel(TreeNav& nav, HTREEITEM item) {
    int level = 0;
    for (HTREEITEM p = item ? nav.Parent(item) : nullptr; p; p = nav.Parent(p))
        ++level;
    return level;
}

bool TreeTextMatches(const std::u16string& itemText, const std::u16string& text, bool matchCase,
                     bool wholeWord) {
    if (text.empty())
        return false;
    std::u16string hay = matchCase ? itemText : Lower(itemText);
    std::u16string needle = matchCase ? text : Lower(text);
    size_t from = 0;
    for (;;) {
        size_t at = hay.find(needle, from);
        if (at == std::u16string::npos)
            return false;
        if (!wholeWord)
            return true;
        size_t end = at + needle.size();
        // For "cat" in "cats cat", the match at 0 fails on the "s"; the search resumes at 3 and
        // the match at 5 has a space before it and the end after it.
        bool before = at > 0 && IsWordChar(hay[at - 1]);
        bool after = end < hay.size() && IsWordChar(hay[end]);
        if (!before && !after)
            return true;
        from = end;     // drop the text through this match and search the rest
    }
}

HTREEITEM FindTreeItem(TreeNav& nav, const std::u16string& text, bool matchCase, bool forward,
                       bool wholeWord, HTREEITEM start) {
    if (text.empty())
        return nullptr;
    // No start and no caret: begin at the first root rather than at nothing.
    if (!start)
        start = nav.Caret();
    if (!start)
        start = nav.FirstRoot();
    if (!start)
        return nullptr;
    HTREEITEM item = start;
    bool wrapped = false;
    do {
        // The start item is tested before any step, so it can be the result itself. Accept is
        // asked only about items whose text matches.
        if (TreeTextMatches(nav.Text(item), text, matchCase, wholeWord) && nav.Accept(item))
            return item;
        bool wrappedNow = false;
        item = Step(nav, item, forward, &wrappedNow);
        // A start the walk cannot come back to would loop for ever: one wrap is one round.
        if (wrappedNow) {
            // A second wrap means that the whole order was walked without meeting the start.
            if (wrapped)
                return nullptr;
            wrapped = true;
        }
    } while (item && item != start);
    return nullptr;
}

HTREEITEM FindNextTreeItem(TreeNav& nav, const std::u16string& text, bool matchCase,
                           bool forward, bool wholeWord, HTREEITEM start) {
    HTREEITEM caret = nav.Caret();
    // Whole-word matching is off here, so a caret that holds the text only as part of a word is
    // stepped over too. A lone matching item wraps to itself and is found again.
    if (caret && start == caret && TreeTextMatches(nav.Text(caret), text, matchCase, false)) {
        bool wrapped = false;
        start = Step(nav, caret, forward, &wrapped);
    }
    return FindTreeItem(nav, text, matchCase, forward, wholeWord, start);
}

}  // namespace widgets
