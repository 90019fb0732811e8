#pragma once
// Walking and searching the tree in display order, independent of the tree window: the
// window answers the TreeNav questions, tests answer them from a tree in memory.
#include <windows.h>
#include <commctrl.h>
#include <string>

namespace widgets {

class TreeNav {
public:
    virtual ~TreeNav() = default;
    virtual HTREEITEM FirstRoot() = 0;
    virtual HTREEITEM FirstChild(HTREEITEM item) = 0;
    virtual HTREEITEM NextSibling(HTREEITEM item) = 0;
    virtual HTREEITEM PrevSibling(HTREEITEM item) = 0;
    virtual HTREEITEM Parent(HTREEITEM item) = 0;
    virtual HTREEITEM Caret() = 0;
    virtual std::u16string Text(HTREEITEM item) = 0;
    virtual bool Accept(HTREEITEM) { return true; }
};

// First child, else next sibling, else the next sibling of the nearest ancestor; 0 at the end.
HTREEITEM NextItemInOrder(TreeNav& nav, HTREEITEM item);
// The last item in order under the previous sibling, else the parent.
HTREEITEM PrevItemInOrder(TreeNav& nav, HTREEITEM item);
// From item (the last root when 0): down to the last item in order under it.
HTREEITEM LastItemInOrder(TreeNav& nav, HTREEITEM item);
// Parent steps from item up to a root.
int ItemLevel(TreeNav& nav, HTREEITEM item);

// Whether text occurs in itemText; with wholeWord, only where neither neighbour is a letter
// or "_". Both compared in lower case unless matchCase.
bool TreeTextMatches(const std::u16string& itemText, const std::u16string& text, bool matchCase,
                     bool wholeWord);

// The next item (from start, or the caret, or the first root) whose text matches, wrapping at
// either end; 0 for an empty text, an empty tree, or after one full round without a match.
HTREEITEM FindTreeItem(TreeNav& nav, const std::u16string& text, bool matchCase, bool forward,
                       bool wholeWord, HTREEITEM start);
// As FindTreeItem, but a start on the matching caret item moves on first ("find next").
HTREEITEM FindNextTreeItem(TreeNav& nav, const std::u16string& text, bool matchCase,
                           bool forward, bool wholeWord, HTREEITEM start);

}  // namespace widgets
