// Drafts in a real SQLite file: bound values, the duplicate by the key, per-user lists,
// deletion, failure as failure; and the dialog's checks.
#include "tests/support/Doctest.h"

#include <sqlite3.h>

#include "modules/management/TVWallDrafts.h"
#include "shell/LocalDatabase.h"
#include "sqlite/CDbSQLite.h"
#include "tests/support/TempDir.h"

namespace {

// The directory is declared before the database, so it is destroyed after it: members go in
// reverse order, and the file's folder outlasts the connection.
struct DraftDb {
    TempDir dir;
    CDbSQLite db;
    DraftDb() {
        REQUIRE(db.Open(dir.File(L"lumaris.db")));
        // The LocalDatabase is needed just to create the tables; they stay in the file once it is
        // gone.
        LocalDatabase local(db);
        REQUIRE(local.CreateTables());
    }
};

// The defaults form a valid draft, so a case names only the values it is about.
TvWallDraft Draft(const wchar_t* name, int interval = 3, int count = 2, const wchar_t* node = L"d-1") {
    TvWallDraft d;
    d.name = name;
    d.interval = interval;
    d.count = count;
    d.nodeId = node;
    return d;
}

}  // namespace

TEST_CASE("a name with a quote saves and lists back unchanged") {
    DraftDb f;
    TVWallDraftStore store(f.db.Handle());
    // Pasted into the SQL text, this name would end the string and drop the table. The second
    // insert and the load below work only if it was stored as plain data.
    CHECK(store.Insert(L"operator", Draft(L"东街'); DROP TABLE tvWallDraft;--")) == DraftSave::Saved);
    CHECK(store.Insert(L"operator", Draft(L"夜间", 5, 4, L"district'7")) == DraftSave::Saved);
    auto drafts = store.Load(L"operator");
    REQUIRE(drafts.size() == 2);
    // Drafts come back in the order they were inserted.
    CHECK(drafts[0].name == L"东街'); DROP TABLE tvWallDraft;--");
    CHECK(drafts[1].name == L"夜间");
    CHECK(drafts[1].interval == 5);
    CHECK(drafts[1].count == 4);
    CHECK(drafts[1].nodeId == L"district'7");
}

TEST_CASE("a duplicate name of the same user is told by the key; another user may use it") {
    DraftDb f;
    TVWallDraftStore store(f.db.Handle());
    CHECK(store.Insert(L"operator", Draft(L"白天")) == DraftSave::Saved);
    // The interval of 9 differs from the saved 3 on purpose: the load below still finds 3, so a
    // refused duplicate does not overwrite the first draft.
    CHECK(store.Insert(L"operator", Draft(L"白天", 9)) == DraftSave::NameTaken);
    // The key covers user and name together, so the same name under another user is no duplicate.
    CHECK(store.Insert(L"王督导", Draft(L"白天")) == DraftSave::Saved);
    CHECK(store.Load(L"operator").size() == 1);
    CHECK(store.Load(L"operator")[0].interval == 3);
}

TEST_CASE("other users' drafts are not listed, and a delete takes only the user's own") {
    DraftDb f;
    TVWallDraftStore store(f.db.Handle());
    store.Insert(L"operator", Draft(L"甲"));
    store.Insert(L"王督导", Draft(L"乙"));
    store.Insert(L"王督导", Draft(L"甲"));
    // Three rows are in the table, two of them with the same name. A list of two shows that the
    // operator's row was filtered out.
    auto mine = store.Load(L"王督导");
    REQUIRE(mine.size() == 2);
    CHECK(mine[0].name == L"乙");
    CHECK(store.Delete(L"王督导", L"甲"));
    // The row is already gone, and deleting nothing reports false.
    CHECK_FALSE(store.Delete(L"王督导", L"甲"));
    CHECK(store.Load(L"王督导").size() == 1);
    // The operator's draft of the same name survives, so the delete matched the user as well as
    // the name.
    CHECK(store.Load(L"operator").size() == 1);
}

TEST_CASE("an insert that cannot be made is a failure, not a save") {
    DraftDb f;
    // Without its table the insert can't run. That must come back as Failed and not as NameTaken,
    // which would send the user looking for another name.
    REQUIRE(f.db.DirectStatement(L"DROP TABLE tvWallDraft") == 0);
    TVWallDraftStore store(f.db.Handle());
    CHECK(store.Insert(L"operator", Draft(L"甲")) == DraftSave::Failed);
    CHECK(store.Load(L"operator").empty());
    // A store without a database handle reports failure like any other.
    TVWallDraftStore none(nullptr);
    CHECK(none.Insert(L"operator", Draft(L"甲")) == DraftSave::Failed);
}

TEST_CASE("a read-only database refuses the draft") {
    DraftDb f;
    // The tables stay in the file, which is then opened again through a connection of the test's
    // own.
    f.db.Close();
    sqlite3* ro = nullptr;
    CString path = f.dir.File(L"lumaris.db");
    REQUIRE(sqlite3_open16(static_cast<LPCWSTR>(path), &ro) == SQLITE_OK);
    REQUIRE(sqlite3_exec(ro, "PRAGMA query_only=1", nullptr, nullptr, nullptr) == SQLITE_OK);
    TVWallDraftStore store(ro);
    CHECK(store.Insert(L"operator", Draft(L"甲")) == DraftSave::Failed);
    sqlite3_close(ro);
}

TEST_CASE("the draft dialog's checks, in order") {
    // The numbers are the raw text of the fields. A leading zero, a sign, a space or a trailing
    // letter is refused, as is 99999999999, which exceeds the 32-bit limit of 2147483647.
    struct Case {
        const wchar_t* name;
        const wchar_t* interval;
        const wchar_t* count;
        // With both flags false the answer is NoNode, so the missing selection is reported before
        // the missing data. InvalidNode needs a node that is selected but has no data.
        bool selected;
        bool data;
        DraftProblem problem;
    } cases[] = {
        {L"甲", L"3", L"2", true, true, DraftProblem::None},
        {L"", L"3", L"2", true, true, DraftProblem::EmptyName},
        {L"甲", L"05", L"2", true, true, DraftProblem::BadInterval},
        {L"甲", L"0", L"2", true, true, DraftProblem::BadInterval},
        {L"甲", L"-1", L"2", true, true, DraftProblem::BadInterval},
        {L"甲", L" 3", L"2", true, true, DraftProblem::BadInterval},
        {L"甲", L"3a", L"2", true, true, DraftProblem::BadInterval},
        {L"甲", L"99999999999", L"2", true, true, DraftProblem::BadInterval},
        {L"甲", L"3", L"0", true, true, DraftProblem::BadCount},
        {L"甲", L"3", L"", true, true, DraftProblem::BadCount},
        {L"甲", L"3", L"2", false, false, DraftProblem::NoNode},
        {L"甲", L"3", L"2", true, false, DraftProblem::InvalidNode},
    };
    for (const auto& c : cases) {
        CAPTURE(CString(c.interval));
        CAPTURE(CString(c.count));
        CHECK(CheckDraft(c.name, c.interval, c.count, c.selected, c.data) == c.problem);
    }
    CHECK(CString(DraftProblemText(DraftProblem::BadInterval)) == L"随机间隔：请输入大于0的数字");
}

TEST_CASE("a draft row's buttons: the choice left of the run button at the row's right end") {
    // An 18 px button centred in 26 px leaves 4 above it: top 10 + 4 = 14, bottom 32. The run
    // button spans x 178 to 196 and the choice button 156 to 174, right edges excluded.
    const RECT row{0, 10, 200, 36};   // 26 px high
    struct Hit {
        // The expected button, or -1 where a click hits neither.
        int x, y, button;
    } hits[] = {
        {200 - 4 - 1, 23, kDraftRunButton},      // the run button's right edge
        {200 - 4 - 18, 23, kDraftRunButton},     // its left edge
        {200 - 4 - 19, 23, -1},                  // the gap between them
        {200 - 8 - 18 - 1, 23, kDraftChoiceButton},
        {200 - 8 - 36, 23, kDraftChoiceButton},
        {200 - 8 - 37, 23, -1},                  // the name
        {10, 23, -1},
        {190, 13, -1},                           // above the buttons (they are centred)
        {190, 32, -1},                           // below
        {190, 14 + 1, kDraftRunButton},
        {200, 23, -1},                           // past the row
    };
    for (const Hit& h : hits) {
        CAPTURE(h.x);
        CAPTURE(h.y);
        CHECK(DraftButtonAt(row, POINT{h.x, h.y}) == h.button);
    }
    // Drawing and hit testing have to agree, so the rectangle is checked against the same 14 that
    // the hits above rely on.
    RECT run = DraftButtonRect(row, kDraftRunButton);
    CHECK(run.bottom - run.top == kDraftButtonPx);
    CHECK(run.top == 14);
}
