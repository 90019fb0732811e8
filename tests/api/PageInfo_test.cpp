/*
 * Checks how PageInfo reads paging data from JSON of the right and the wrong kinds. Page parses a
 * text, requires that PageInfo::Parse returns 0 and hands the page back by value, so each case
 * only states a text and the expected fields. Values of the wrong kind leave defaults instead of
 * failing the page. Row stands for the record type of the list.
 */
#include "tests/support/Doctest.h"

#include "api/JsonRead.h"
#include "api/PageInfo.h"

#include <cstring>

namespace {

// PageInfo builds its list by calling Parse on the record type, so this is the least a record
// needs. The initial 0 shows through when "id" is missing or of the wrong kind.
struct Row {
    int id = 0;
    std::string name;
    void Parse(const Json::Value& value) {
        ReadInt(value, "id", id);
        ReadText(value, "name", name);
    }
};

PageInfo<Row> Page(const char* text) {
    Json::Value value;
    REQUIRE(ParseJsonText(text, strlen(text), value));
    PageInfo<Row> page;
    CHECK(page.Parse(value) == 0);
    return page;
}

}  // namespace

TEST_CASE("page numbers take only whole numbers within 32 bits") {
    struct Case {
        const char* json;
        int pageNum;
    };
    // 2.0 counts as whole, 2.5 does not. 2147483648 is one above the largest int and gives 0,
    // while -2147483648 still fits; it is written as a subtraction because 2147483648 is no int
    // literal. Keys are case-sensitive.
    const Case cases[] = {{R"({"pageNum": 2})", 2},          {R"({"pageNum": "2"})", 0},
                          {R"({"pageNum": 2.0})", 2},        {R"({"pageNum": 2.5})", 0},
                          {R"({"pageNum": 2147483648})", 0}, {R"({"pageNum": -2147483648})", -2147483647 - 1},
                          {R"({"PageNum": 3})", 0},          {R"({"pageNum": null})", 0},
                          {R"({"pageNum": [1]})", 0},        {R"({"pageNum": true})", 0}};
    for (const Case& c : cases) {
        CAPTURE(c.json);
        CHECK(Page(c.json).pageNum == c.pageNum);
    }
    CHECK(Page(R"({"total": 4294967296})").total == 0);
    CHECK(Page(R"({"total": 120, "pages": 12, "size": 10, "startRow": 1, "endRow": 10})").total == 120);
}

TEST_CASE("page flags take only true and false") {
    CHECK_FALSE(Page(R"({"isFirstPage": 1})").isFirstPage);
    CHECK_FALSE(Page(R"({"isFirstPage": "true"})").isFirstPage);
    PageInfo<Row> page = Page(R"({"isFirstPage": true, "isLastPage": false, "hasNextPage": true})");
    CHECK(page.isFirstPage);
    CHECK_FALSE(page.isLastPage);
    CHECK(page.hasNextPage);
    CHECK_FALSE(page.hasPreviousPage);
}

TEST_CASE("page number lists and record lists") {
    // A missing list leaves a null pointer, while an empty one gives a non-null pointer with count
    // 0, so the two can be told apart.
    CHECK(Page(R"({})").navigatepageNums == nullptr);
    PageInfo<Row> empty = Page(R"({"navigatepageNums": []})");
    CHECK(empty.navigatepageNums != nullptr);
    CHECK(empty.navigatepageCount == 0);
    // Elements that are not whole numbers within range become 0 and never throw.
    PageInfo<Row> mixed = Page(R"({"navigatepageNums": [1, "2", 3.5, {}, 5, 99999999999]})");
    REQUIRE(mixed.navigatepageCount == 6);
    const int expected[] = {1, 0, 0, 0, 5, 0};
    for (int i = 0; i < 6; ++i)
        CHECK(mixed.navigatepageNums[i] == expected[i]);
    CHECK(Page(R"({"navigatepageNums": {"a": 1}})").navigatepageNums == nullptr);

    for (const char* json : {R"({"list": {}})", R"({"list": "x"})", R"({"list": []})", R"({"list": 3})"}) {
        CAPTURE(json);
        CHECK(Page(json).list.empty());
    }
    // Each array element becomes a record, even the bare 7, hence four. The text "3" is not taken
    // as a number, so the third id stays 0.
    PageInfo<Row> three = Page(R"({"list": [{"id": 1, "name": "a"}, {"name": "b"}, {"id": "3"}, 7]})");
    REQUIRE(three.list.size() == 4);
    auto it = three.list.begin();
    CHECK((it->id == 1 && it->name == "a"));
    ++it;
    CHECK((it->id == 0 && it->name == "b"));
    ++it;
    CHECK((it->id == 0 && it->name.empty()));
}

TEST_CASE("a page that is not an object changes nothing") {
    for (const char* json : {"null", "[1, 2]", "\"page\"", "12"}) {
        CAPTURE(json);
        PageInfo<Row> page = Page(json);
        CHECK(page.pageNum == 0);
        CHECK(page.list.empty());
        CHECK(page.navigatepageNums == nullptr);
    }
}

TEST_CASE("a copied page owns its own page numbers") {
    PageInfo<Row>* source = new PageInfo<Row>(Page(R"({"navigatepageNums": [4, 5], "list": [{"id": 9}]})"));
    PageInfo<Row> copy(*source);
    // The source goes first, so a copy that merely shared its array would be left pointing at
    // freed memory.
    delete source;
    REQUIRE(copy.navigatepageCount == 2);
    CHECK(copy.navigatepageNums[1] == 5);
    CHECK(copy.list.front().id == 9);
}
