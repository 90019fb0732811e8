/*
 * Checks the decisions an embedded browser's host has to make, as plain functions and two small
 * objects. Menu choice, URL actions and page origins depend only on their arguments, so their
 * table rows are independent. FailureBoxes and RestartBudget remember earlier calls, so the order
 * of the calls in their tests is part of what is tested.
 */
#include "widgets/HtmlHostRules.h"

#include "tests/support/Doctest.h"

using htmlhost::MenuChoice;
using htmlhost::MenuKind;
using htmlhost::UrlAction;

TEST_CASE("the context-menu mode decides which menu a right click gets") {
    struct Row {
        int mode;
        MenuKind kind;
        MenuChoice choice;
    };
    // Mode 0 shows no menu and mode 1 the browser's. Mode 2 keeps the browser's menu for controls
    // and selected text only; mode 3 keeps it for selected text and uses the custom one elsewhere.
    // Modes outside 0 to 3 act like 1.
    const Row rows[] = {
        {0, MenuKind::Default, MenuChoice::None},        {0, MenuKind::TextSelection, MenuChoice::None},
        {0, MenuKind::Control, MenuChoice::None},        {1, MenuKind::Default, MenuChoice::Browser},
        {1, MenuKind::Image, MenuChoice::Browser},       {1, MenuKind::TextSelection, MenuChoice::Browser},
        {2, MenuKind::Control, MenuChoice::Browser},     {2, MenuKind::TextSelection, MenuChoice::Browser},
        {2, MenuKind::Image, MenuChoice::None},          {2, MenuKind::Default, MenuChoice::None},
        {3, MenuKind::TextSelection, MenuChoice::Browser}, {3, MenuKind::Image, MenuChoice::Custom},
        {3, MenuKind::Control, MenuChoice::Custom},      {3, MenuKind::Default, MenuChoice::Custom},
        {7, MenuKind::Anchor, MenuChoice::Browser},      {-1, MenuKind::Default, MenuChoice::Browser},
    };
    for (const Row& row : rows) {
        CAPTURE(row.mode);
        CAPTURE(static_cast<int>(row.kind));
        CHECK(htmlhost::ChooseContextMenu(row.mode, row.kind) == row.choice);
    }
}

TEST_CASE("pages may run scripts and plug-ins; every other action is the browser's to decide") {
    struct Row {
        unsigned long action, bytes;
        UrlAction answer;
    };
    // The allowed actions run from 0x1200 to 0x15FF, with 0x11FF and 0x1600 just outside. Inside
    // that range the answer needs a buffer of at least 4 bytes.
    const Row rows[] = {
        {0x1400, 4, UrlAction::Allow},    {0x1200, 4, UrlAction::Allow},   {0x13FF, 8, UrlAction::Allow},
        {0x15FF, 4, UrlAction::Allow},    {0x1400, 3, UrlAction::TooSmall}, {0x1200, 0, UrlAction::TooSmall},
        {0x1A00, 4, UrlAction::Default},  {0x11FF, 4, UrlAction::Default}, {0x1600, 4, UrlAction::Default},
        {0, 4, UrlAction::Default},
    };
    for (const Row& row : rows) {
        CAPTURE(row.action);
        CAPTURE(row.bytes);
        CHECK(htmlhost::DecideUrlAction(row.action, row.bytes) == row.answer);
    }
}

TEST_CASE("a failing page function is boxed once per page load") {
    // Failures are remembered by function name, so one failing function does not hide another.
    // NewPage forgets them all.
    htmlhost::FailureBoxes boxes;
    CHECK(boxes.FirstFailure("updateMarker"));
    CHECK_FALSE(boxes.FirstFailure("updateMarker"));  // a box per device change was the fault
    CHECK(boxes.FirstFailure("centerToPoint"));
    boxes.NewPage();
    CHECK(boxes.FirstFailure("updateMarker"));
}

TEST_CASE("pages are told apart by their origin") {
    struct Row {
        const char* url;
        const char* origin;
    };
    // Scheme, host and port make the origin, with the scheme in lower case. A user name before '@'
    // is dropped, so it cannot pass for the host. File pages share one origin whatever their path,
    // and a text without a scheme has none.
    const Row rows[] = {
        {"file:///opt/lumaris/geodemo.html", "file://"},
        {"FILE:///other/page.html#x", "file://"},
        {"http://127.0.0.1:8080/modules/mobrix/supervisionreport?token=a", "http://127.0.0.1:8080"},
        {"HTTP://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"http://127.0.0.1:8081/", "http://127.0.0.1:8081"},
        {"http://evil@127.0.0.1:8080/x", "http://127.0.0.1:8080"},
        {"https://127.0.0.1", "https://127.0.0.1"},
        {"data:text/html,<b>x</b>", "data:"},
        {"about:blank", "about:"},
        {"", ""},
        {"no-scheme", ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.url);
        CHECK(htmlhost::PageOrigin(row.url) == row.origin);
    }
}

TEST_CASE("a browser that ends by itself is restarted three times a minute, then waits for the operator") {
    struct Row {
        uint32_t nowMs;
        bool allowed;
    };
    // The starts at 1000, 2000 and 3000 use up the budget. At 60999 the first is 59999 ms old and
    // still counts; at 61000 it is a full minute old and frees a place. Refused tries take no
    // place. Across the wrap, 0x100 - 0xFFFFFF00 is 512 ms in unsigned arithmetic, so the earlier
    // start still counts.
    const Row rows[] = {{1000, true}, {2000, true}, {3000, true}, {4000, false}, {60999, false},
                        {61000, true}, {61500, false}, {122000, true},
                        // The tick count wraps after 49 days: the starts just before still count.
                        {0xFFFFFF00u, true}, {0x100u, true}, {0x200u, true}, {0x300u, false}};
    // One budget serves all rows, so each answer depends on the rows before it.
    htmlhost::RestartBudget budget;
    for (const Row& row : rows) {
        CAPTURE(row.nowMs);
        CHECK(budget.Take(row.nowMs) == row.allowed);
    }
}
