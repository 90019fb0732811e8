/*
 * Runs the channel search from filter texts to result rows, on a small fixed district tree. A
 * filter text is turned into a combo index, FilterValue maps that index to a number, and a Request
 * built from these numbers, the district keys and the cleaned keyword goes through Search. The
 * device names that come back are compared as a vector, so their order and any repeats count too.
 * Separate cases pin the byte limit of the keyword and the action a double click takes for a
 * module kind.
 */
#include "tests/support/Doctest.h"

#include "shell/ChannelSearch.h"
#include "tests/shell/StandInTree.h"

using namespace channelsearch;

namespace {

// The combo index of a filter text.
int IndexOf(FilterKind kind, const wchar_t* text) {
    // Looks the choice up by its text, so the tests don't depend on where a choice stands in the
    // combo.
    const std::vector<FilterChoice>& choices = FilterChoices(kind);
    for (size_t i = 0; i < choices.size(); ++i)
        if (CString(choices[i].text) == CString(text))
            return static_cast<int>(i);
    // FAIL ends the test case here. Without it a mistyped text would reach FilterValue as -1,
    // which gives the same -1 as 全部, and the row would run unfiltered.
    FAIL("no such choice");
    return -1;
}

}  // namespace

TEST_CASE("channel search: the filter combos and the values they stand for") {
    CHECK(FilterValue(FilterKind::Online, IndexOf(FilterKind::Online, L"在线")) == 1);
    CHECK(FilterValue(FilterKind::Online, IndexOf(FilterKind::Online, L"离线")) == 0);
    CHECK(FilterValue(FilterKind::Cloud, IndexOf(FilterKind::Cloud, L"支持")) == 1);
    CHECK(FilterValue(FilterKind::Ptz, IndexOf(FilterKind::Ptz, L"不支持")) == 0);
    CHECK(FilterValue(FilterKind::Alarm, IndexOf(FilterKind::Alarm, L"异常")) == 1);
    CHECK(FilterValue(FilterKind::Alarm, IndexOf(FilterKind::Alarm, L"正常")) == 0);
    // For all four kinds the first choice is 全部 and means no filter, -1. An index past the end (7)
    // or no selection (-1) must give that same value, so neither can narrow a search.
    for (FilterKind k : {FilterKind::Online, FilterKind::Cloud, FilterKind::Ptz, FilterKind::Alarm}) {
        CHECK(CString(FilterChoices(k)[0].text) == CString(L"全部"));
        CHECK(FilterValue(k, 0) == -1);
        CHECK(FilterValue(k, 7) == -1);
        CHECK(FilterValue(k, -1) == -1);
    }
}

TEST_CASE("channel search: filters and keywords against the stand-in's tree") {
    std::vector<DistrictInfo> tree = StandInTree();
    struct Row {
        const char* name;
        const char* second;    // "" whole first level
        const wchar_t* keyword;
        const wchar_t *online, *cloud, *ptz, *alarm;
        // Kept in the tree's ANSI encoding, because the names are compared byte for byte with
        // those of the found devices.
        std::vector<std::string> expected;
    };
    // Filters combine by "and". Alarm 异常 alone finds 衣锦坊 and 文儒坊; adding 在线 drops 文儒坊, which is
    // offline, and leaves 衣锦坊.
    const Row rows[] = {
        {"everything", "", L"", L"全部", L"全部", L"全部", L"全部",
         AnsiList({L"东街口大门", L"东街停车场", L"东街录像机", L"南街派出所门口", L"南后街口", L"衣锦坊", L"文儒坊",
                   L"水部门卫", L"水部临时点"})},
        {"online only", "", L"", L"在线", L"全部", L"全部", L"全部",
         AnsiList({L"东街口大门", L"东街录像机", L"南街派出所门口", L"南后街口", L"衣锦坊", L"水部门卫"})},
        {"offline only", "", L"", L"离线", L"全部", L"全部", L"全部",
         AnsiList({L"东街停车场", L"文儒坊", L"水部临时点"})},
        {"cloud recording", "", L"", L"全部", L"支持", L"全部", L"全部", AnsiList({L"东街口大门", L"东街停车场"})},
        {"cloud, online", "", L"", L"在线", L"支持", L"全部", L"全部", AnsiList({L"东街口大门"})},
        {"PTZ", "", L"", L"全部", L"全部", L"支持", L"全部",
         AnsiList({L"东街口大门", L"南街派出所门口", L"南后街口"})},
        {"no PTZ in 东街", "35010201", L"", L"全部", L"全部", L"不支持", L"全部",
         AnsiList({L"东街停车场", L"东街录像机"})},
        {"every alarmed device, online or not", "", L"", L"全部", L"全部", L"全部", L"异常",
         AnsiList({L"衣锦坊", L"文儒坊"})},
        {"alarmed and online", "", L"", L"在线", L"全部", L"全部", L"异常", AnsiList({L"衣锦坊"})},
        {"normal and offline", "", L"", L"离线", L"全部", L"全部", L"正常", AnsiList({L"东街停车场", L"水部临时点"})},
        {"second level covers its children", "35010202", L"", L"全部", L"全部", L"全部", L"全部",
         AnsiList({L"南街派出所门口", L"南后街口", L"衣锦坊", L"文儒坊"})},
        {"Chinese keyword", "", L"坊", L"全部", L"全部", L"全部", L"全部", AnsiList({L"衣锦坊", L"文儒坊"})},
        {"keyword with blanks trimmed", "", L"  街口 ", L"全部", L"全部", L"全部", L"全部",
         AnsiList({L"东街口大门", L"南后街口"})},
        {"keyword and filter", "", L"水部", L"在线", L"全部", L"全部", L"全部", AnsiList({L"水部门卫"})},
        {"keyword matching nothing", "", L"鼓山", L"全部", L"全部", L"全部", L"全部", {}},
        {"the placeholder matches all", "35010204", L"请输入关键字", L"全部", L"全部", L"全部", L"全部",
         AnsiList({L"水部门卫", L"水部临时点"})},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        Request request;
        request.firstKey = "350102";
        request.secondKey = row.second;
        // The keyword passes through RequestKeyword as well, so the rows with blanks and with the
        // placeholder text test the cleaning and the search together.
        request.keyword = RequestKeyword(row.keyword);
        request.online = FilterValue(FilterKind::Online, IndexOf(FilterKind::Online, row.online));
        request.cloud = FilterValue(FilterKind::Cloud, IndexOf(FilterKind::Cloud, row.cloud));
        request.ptz = FilterValue(FilterKind::Ptz, IndexOf(FilterKind::Ptz, row.ptz));
        request.alarm = FilterValue(FilterKind::Alarm, IndexOf(FilterKind::Alarm, row.alarm));
        CHECK(Names(Search(tree, request)) == row.expected);
    }
    // An unknown first-level key must give no rows; it must not fall back to the whole tree.
    Request none;
    none.firstKey = "nowhere";
    CHECK(Search(tree, none).empty());
    CHECK(Search({}, Request{}).empty());   // no tree yet: no rows
}

TEST_CASE("channel search: the keyword stays within its field, whole characters only") {
    CHECK(RequestKeyword(L"  东街 ") == Ansi(L"东街"));
    // Trimming covers the full-width space U+3000 and the tab as well as the plain blank.
    CHECK(RequestKeyword(L"\x3000门\t") == Ansi(L"门"));
    CHECK(RequestKeyword(L"   ").empty());
    CString longText;
    for (int i = 0; i < 300; ++i)
        longText += L"坊";
    // A cut at a plain byte count could split the last character in two. 300 characters would need
    // 600 bytes, and the result has to end on a whole one.
    std::string k = RequestKeyword(longText);
    CHECK(k.size() == 254);   // 127 double-byte characters fit before the terminator
    CString ascii;
    for (int i = 0; i < 300; ++i)
        ascii += L"a";
    // Single-byte text has no such gap: it fills the field up to the last byte before the
    // terminator.
    CHECK(RequestKeyword(ascii).size() == kKeywordBytes - 1);
}

TEST_CASE("channel search: a double click acts by module kind") {
    struct Row {
        int kind;
        PickKind pick;
        int action;
    };
    // Module kinds 1, 2 and 5 post a node event with their own action number. Kind 3 goes to the
    // panel instead, and kinds 0 and 4 do nothing.
    const Row rows[] = {{1, PickKind::PostNodeEvent, 4}, {2, PickKind::PostNodeEvent, 1},
                        {5, PickKind::PostNodeEvent, 6}, {3, PickKind::PanelCommand, 0},
                        {0, PickKind::None, 0},          {4, PickKind::None, 0}};
    for (const Row& row : rows) {
        CAPTURE(row.kind);
        PickAction a = ActionForModule(row.kind);
        CHECK(a.kind == row.pick);
        // Checked for the kinds without a node event too, where the number has to stay 0.
        CHECK(a.nodeAction == row.action);
    }
}
