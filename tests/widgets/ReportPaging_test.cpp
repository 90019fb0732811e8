/*
 * Drives the page model of a report list against a recording view in place of a window and a
 * server. Commands and counts go into the model; it answers through the view with page requests,
 * pager texts, button states and the list's item count. Pages are numbered from 0 inside and from
 * 1 in labels and typed jumps. Rows have an absolute index across all pages, while the list shows
 * only those of the current page, 50 at a time.
 */
#include "widgets/ReportPaging.h"
#include "tests/support/Doctest.h"

#include <map>
#include <string>
#include <vector>

using namespace widgets;

namespace {

// Gives results the type of the u"" literals, so that they compare by content and not by pointer.
std::u16string U(const WCHAR* s) { return std::u16string(reinterpret_cast<const char16_t*>(s)); }

// Records what the page model tells its window; answers page requests from a script.
class RecordingView : public ReportPageView {
public:
    // Logs each request before answering; pageExists = false plays a server that has no such page.
    bool RequestPage(int page, int pageSize) override {
        requests.push_back({page, pageSize});
        return pageExists;
    }
    // False plays rows that arrive later, after the page has already been turned.
    bool IsPageRequested(int) override { return rowsPresent; }
    void EnablePagerItem(int id, bool on) override { enabled[id] = on; }
    void SetPagerText(int id, const WCHAR* text) override { texts[id] = U(text); }
    void WidenNumberLabels(int px) override { widened.push_back(px); }
    void RedrawList() override { ++redraws; }
    void UpdateSelection() override {}
    int ListItemCount() override { return itemCount; }
    void SetListItemCount(int count) override { itemCount = count; }

    struct Request { int page; int size; };
    std::vector<Request> requests;
    std::map<int, bool> enabled;
    std::map<int, std::u16string> texts;
    std::vector<int> widened;
    int redraws = 0;
    int itemCount = 0;
    bool pageExists = true;
    bool rowsPresent = true;
};

// The view is declared before the model because members are built in that order and the model is
// constructed with a reference to the view.
struct Page {
    RecordingView view;
    ReportPageModel model{view};
    Page() {
        // Created and the column count come first in every test; two columns make 1 a valid column
        // index.
        model.Created();
        model.SetColumnCount(2);
    }
};

}  // namespace

TEST_CASE("120 rows at 50 a page make 3 pages and next from page 2 asks for page 3 of 50") {
    Page p;
    p.model.SetTotalCount(120);
    // 120 / 50 is 2.4, rounded up for the partly filled last page.
    CHECK(p.model.GetPageCount() == 3);
    p.model.SetPageCount(p.model.GetPageCount());
    CHECK(p.view.texts[kPagerPageCount] == u"共 3 页");
    CHECK(p.view.texts[kPagerTotal] == u"120");
    p.model.Command(kPagerCmdNext, 0);
    CHECK(p.model.CurrentPage() == 1);
    CHECK(p.view.texts[kPagerPageLabel] == u"第2页");
    // Forgets the request of the first turn, so that exactly one is left to examine.
    p.view.requests.clear();
    p.model.Command(kPagerCmdNext, 0);
    REQUIRE(p.view.requests.size() == 1);
    CHECK(p.view.requests[0].page == 2);
    CHECK(p.view.requests[0].size == 50);
    CHECK(p.view.enabled[kPagerNext] == false);     // the last page
    CHECK(p.view.enabled[kPagerPrev] == true);
}

TEST_CASE("previous and first at the edges") {
    Page p;
    p.model.SetTotalCount(120);
    p.model.SetPageCount(3);
    int redraws = p.view.redraws;
    p.model.Command(kPagerCmdPrevious, 0);          // on page 0: nothing
    CHECK(p.model.CurrentPage() == 0);
    // Staying on the page is not enough: a refused command must not cause a redraw either.
    CHECK(p.view.redraws == redraws);
    p.model.Command(kPagerCmdLast, 0);
    CHECK(p.model.CurrentPage() == 2);
    p.model.Command(kPagerCmdFirst, 0);
    CHECK(p.model.CurrentPage() == 0);
    CHECK(p.view.enabled[kPagerPrev] == false);
    CHECK(p.view.enabled[kPagerNext] == true);
}

TEST_CASE("jumps to 0, past the end, or to a number that overflows are ignored") {
    Page p;
    p.model.SetTotalCount(120);
    p.model.SetPageCount(3);
    struct Row { const WCHAR* typed; int page; };
    // All rows run on one model, so their order matters: the refused ones must leave page 0 in
    // place, then "3" goes to index 2 and " 2 " to index 1. Spaces around a number are accepted,
    // letters after it are not.
    const Row rows[] = {
        // 2^32 + 2 cut to an int is 2: without the overflow guard it jumped to the second page.
        {L"0", 0}, {L"4", 0}, {L"99999999999999999999", 0}, {L"2147483648", 0}, {L"4294967298", 0},
        {L"-1", 0},
        {L"", 0}, {L"2x", 0}, {L"3", 2}, {L" 2 ", 1},
    };
    for (const Row& r : rows) {
        CAPTURE(U(r.typed).size());
        p.model.Command(kPagerCmdJump, ParseJumpNumber(r.typed));
        CHECK(p.model.CurrentPage() == r.page);
    }
    // The largest int is still accepted; one more yields -1.
    CHECK(ParseJumpNumber(L"2147483647") == 2147483647);
    CHECK(ParseJumpNumber(L"2147483648") == -1);
    CHECK(ParseJumpNumber(L"4294967298") == -1);
}

TEST_CASE("a page whose rows come later disables paging until it is refreshed") {
    Page p;
    p.model.SetTotalCount(120);
    p.model.SetPageCount(3);
    p.view.rowsPresent = false;
    p.model.Command(kPagerCmdNext, 0);
    CHECK(p.model.CurrentPage() == 1);
    // Both buttons go off although page 1 has neighbours on either side, so the user cannot turn
    // on before the rows are there.
    CHECK(p.view.enabled[kPagerPrev] == false);
    CHECK(p.view.enabled[kPagerNext] == false);
    // Marks the current page as loaded and brings the buttons back; both are on because page 1 is
    // the middle one of three.
    p.model.RefreshPage();
    CHECK(p.view.enabled[kPagerPrev] == true);
    CHECK(p.view.enabled[kPagerNext] == true);
    CHECK(p.model.IsPageLoaded(1));
    p.view.requests.clear();
    p.model.Command(kPagerCmdFirst, 0);
    p.model.Command(kPagerCmdNext, 0);              // loaded now: no second request
    CHECK(p.view.requests.empty());
}

TEST_CASE("rows appended on a page land at absolute indices and texts stay right across pages") {
    Page p;
    for (int i = 0; i < 50; ++i) {
        int row = p.model.AddRow();
        // AddRow returns the absolute index, which is also what SetItemText expects.
        CHECK(row == i);
        WCHAR text[16];
        ::wsprintfW(text, L"r%d", row);
        p.model.SetItemText(row, 1, text);
    }
    CHECK(p.view.itemCount == 50);
    p.model.SetTotalCount(120);
    p.model.SetPageCount(3);
    p.model.Command(kPagerCmdNext, 0);              // page 1's rows are supplied now
    for (int i = 0; i < 50; ++i) {
        int row = p.model.AddRow();
        // After the turn new rows start at 50, the first index of page 1.
        CHECK(row == 50 + i);
        WCHAR text[16];
        ::wsprintfW(text, L"r%d", row);
        p.model.SetItemText(row, 1, text);
    }
    CHECK(p.model.GetItemText(0, 1) == u"r0");
    CHECK(p.model.GetItemText(73, 1) == u"r73");
    // DisplayCell counts within the page shown: 50 + 23 = 73.
    CHECK(U(p.model.DisplayCell(23, 1)->Text()) == u"r73");     // page 1, list row 23
    // The deleted row lies on page 0 while page 1 is showing, so each later row must move up by
    // one across the page border: r73 goes from index 73 to 72, which is list row 22.
    p.model.DeleteRow(10);
    CHECK(p.model.Total() == 119);
    CHECK(p.model.GetItemText(10, 1) == u"r11");
    CHECK(U(p.model.DisplayCell(22, 1)->Text()) == u"r73");
    // Of the 100 rows filled in, 99 are left, so page 1 ends at list row 48.
    CHECK(p.model.DisplayCell(48, 1) != nullptr);
    CHECK(p.model.DisplayCell(49, 1) == nullptr);    // the row that moved up left no copy
}

TEST_CASE("deleting a row past the end changes nothing") {
    // DeleteRow(row >= total) used to shrink the total and shift nothing.
    Page p;
    p.model.SetTotalCount(3);
    // The result is the number of rows removed.
    CHECK(p.model.DeleteRow(500) == 0);
    CHECK(p.model.Total() == 3);
}

TEST_CASE("deleting everything clears the rows, the total and disables the page buttons") {
    Page p;
    for (int i = 0; i < 5; ++i)
        p.model.AddRow();
    int data = 0;
    p.model.SetItemData(2, &data);
    p.model.SetTotalCount(5);
    CHECK(p.model.GetItemData(2) == &data);
    // -1 stands for all rows; the pointers set as item data must go with them.
    CHECK(p.model.DeleteRow(-1) == 5);
    CHECK(p.model.Total() == 0);
    CHECK(p.model.BuiltRowCount() == 0);
    CHECK(p.model.GetItemData(2) == nullptr);
    CHECK(p.view.itemCount == 0);
    for (int id : {kPagerFirst, kPagerPrev, kPagerNext, kPagerLast}) {
        CAPTURE(id);
        CHECK(p.view.enabled[id] == false);
    }
    CHECK(p.view.texts[kPagerTotal] == u"0");
    CHECK(p.model.AddRow() == 0);                   // the page takes rows again
}

TEST_CASE("a huge page count from the server allocates nothing and widens the labels once") {
    // A page count of millions pre-built millions of rows; repeated counts piled up flags.
    Page p;
    p.model.SetPageCount(2000000);
    // Rows are built for one page only, however many pages are announced.
    CHECK(p.model.BuiltRowCount() == 50);
    p.model.SetPageCount(2000000);
    p.model.SetPageCount(120);
    CHECK(p.view.widened == std::vector<int>{0});   // first count >= 100, widened once
    CHECK(p.view.texts[kPagerPageCount] == u"共 120 页");
    Page q;
    q.model.SetPageCount(120);
    q.model.SetPageCount(5000);
    // Two counts above 100 still ask for a single widening, of 15 pixels here.
    CHECK(q.view.widened == std::vector<int>{15});
}

TEST_CASE("cells of 127 characters stay inline, 128 and more go to the heap, all read back whole") {
    // The lengths lie on both sides of the limit: 127 characters and the terminator fill 128
    // places, so 128 characters no longer fit.
    for (int length : {0, 1, 127, 128, 129, 5000}) {
        CAPTURE(length);
        std::u16string text(length, u'\u56fd');
        ReportCell cell;
        cell.SetText(reinterpret_cast<const WCHAR*>(text.c_str()));
        CHECK(cell.IsInline() == (length < 128));
        CHECK(U(cell.Text()) == text);
        cell.SetText(L"short");                     // a heap buffer is reused, not leaked
        CHECK(U(cell.Text()) == u"short");
    }
}

TEST_CASE("next on the last known page asks the server for the following page") {
    Page p;
    for (int i = 0; i < 50; ++i)
        p.model.AddRow();
    p.model.SetTotalCount(50);
    // 50 rows fill page 0 exactly, so the model cannot know of a page 1 and has to ask. A refusal
    // leaves the page as it was and turns the Next button off.
    p.view.pageExists = false;
    p.model.Command(kPagerCmdNext, 0);
    CHECK(p.model.CurrentPage() == 0);
    CHECK(p.view.requests.back().page == 1);
    CHECK(p.view.enabled[kPagerNext] == false);
    p.view.pageExists = true;
    // The command itself is still carried out after the refusal, so the page can be reached once
    // the server has it.
    p.model.Command(kPagerCmdNext, 0);
    CHECK(p.model.CurrentPage() == 1);
    CHECK(p.view.texts[kPagerPageLabel] == u"第2页");
    CHECK(p.model.AddRow() == 50);
}

TEST_CASE("selecting the row that starts the next page turns the page") {
    Page p;
    p.model.SetTotalCount(120);
    p.model.SetPageCount(3);
    CHECK(p.model.SelectRow(7) == 7);
    CHECK(p.model.CurrentPage() == 0);
    // Index 50 is one past the last row of page 0: the model turns to page 1 and returns the row's
    // place there, 0.
    CHECK(p.model.SelectRow(50) == 0);
    CHECK(p.model.CurrentPage() == 1);
}
