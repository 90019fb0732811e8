// What a failing check prints of the values it names: a table row must be named by its text.
#include "tests/support/Doctest.h"

#include "platform/CString.h"

TEST_CASE("a failure names a row by its text, whatever string type names it") {
    // The text is converted while the table is built, once for each string type, so the loop only
    // compares.
    struct Row {
        const char* name;
        doctest::String printed;
    };
    const char* narrow = "东街口 row";
    const WCHAR* wide = L"东街口 row";
    // The cast only produces the type char*; nothing is written through it.
    char* narrowMutable = const_cast<char*>(narrow);
    const char* none = nullptr;
    const Row rows[] = {
        {"const char*", doctest::toString(narrow)},
        {"char*", doctest::toString(narrowMutable)},
        {"const WCHAR*", doctest::toString(wide)},
        {"CString", doctest::toString(CString(wide))},
        {"null", doctest::toString(none)},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        // Comparing with a doctest String compares the characters, not the pointers. Only the null
        // row prints without quotes, which tells it from a string that reads nullptr.
        if (row.name == doctest::String("null"))
            CHECK(row.printed == "nullptr");
        else
            CHECK(row.printed == "\"东街口 row\"");
    }
}

TEST_CASE("a failure shows the items of a list it compared") {
    // Strings inside a list keep their quotes; numbers have none.
    CHECK(doctest::toString(std::vector<CString>{L"请先关闭语音流", L"b"}) == "{\"请先关闭语音流\", \"b\"}");
    CHECK(doctest::toString(std::vector<int>{50, 52}) == "{50, 52}");
    CHECK(doctest::toString(std::vector<int>{}) == "{}");
}
