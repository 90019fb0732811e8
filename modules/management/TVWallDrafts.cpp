/*
 * Stores drafts in SQLite and holds the input checks and button geometry that the draft page and
 * its dialog use. Each store operation prepares its own statement, binds the values, steps it and
 * lets the owning handle finalize it. The dialog calls CheckDraft before Insert, because Insert
 * does not validate what it is given. The geometry functions keep no state, so painting and
 * hit-testing can share them.
 */
#include "modules/management/TVWallDrafts.h"

#include <sqlite3.h>

#include "common/RunLog.h"
#include "sqlite/SqlHandles.h"

namespace {

// The v2 prepare makes a failed step report its own reason (a constraint, not a bare error).
OwnedSqlStatement Prepare(sqlite3* db, const wchar_t* sql) {
    // An empty handle covers both a null connection and SQL that does not compile, for example
    // when the table is missing.
    sqlite3_stmt* statement = nullptr;
    if (!db || sqlite3_prepare16_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        if (statement) sqlite3_finalize(statement);
        return OwnedSqlStatement();
    }
    return OwnedSqlStatement(statement);
}

void BindText(sqlite3_stmt* statement, int index, const CString& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the CString need not outlive the
    // call. Parameter indexes start at 1, while column indexes in ColumnText start at 0.
    sqlite3_bind_text16(statement, index, static_cast<LPCWSTR>(text), -1, SQLITE_TRANSIENT);
}

CString ColumnText(sqlite3_stmt* statement, int column) {
    const void* text = sqlite3_column_text16(statement, column);
    // SQL NULL becomes an empty string. The text is copied because SQLite's pointer is lost at the
    // next step or finalize.
    return text ? CString(static_cast<const wchar_t*>(text)) : CString();
}

}  // namespace

DraftSave TVWallDraftStore::Insert(const CString& user, const TvWallDraft& draft) {
    // No columns are named, so the bindings must follow the table's order: user, name, interval,
    // count, node.
    OwnedSqlStatement insert = Prepare(m_db, L"INSERT INTO tvWallDraft VALUES (?,?,?,?,?)");
    if (!insert) {
        WriteRunLog(L"电视墙：方案表无法写入");
        return DraftSave::Failed;
    }
    BindText(insert.Get(), 1, user);
    BindText(insert.Get(), 2, draft.name);
    sqlite3_bind_int(insert.Get(), 3, draft.interval);
    sqlite3_bind_int(insert.Get(), 4, draft.count);
    BindText(insert.Get(), 5, draft.nodeId);
    int code = sqlite3_step(insert.Get());
    if (code == SQLITE_DONE) return DraftSave::Saved;
    // The low byte is the primary code, so extended codes match too: 1555 (primary key) & 0xFF =
    // 19, which is SQLITE_CONSTRAINT.
    if ((code & 0xFF) == SQLITE_CONSTRAINT) return DraftSave::NameTaken;
    WriteRunLog(L"电视墙：方案写入失败，错误码 %d", code);
    return DraftSave::Failed;
}

std::vector<TvWallDraft> TVWallDraftStore::Load(const CString& user) {
    std::vector<TvWallDraft> drafts;
    OwnedSqlStatement select =
        Prepare(m_db, L"SELECT draftName, time, counts, nodeId FROM tvWallDraft WHERE userName=? ORDER BY rowid");
    // The caller sees an empty list, the same as for a user without drafts.
    if (!select) return drafts;
    BindText(select.Get(), 1, user);
    while (sqlite3_step(select.Get()) == SQLITE_ROW) {
        TvWallDraft draft;
        draft.name = ColumnText(select.Get(), 0);
        draft.interval = sqlite3_column_int(select.Get(), 1);
        draft.count = sqlite3_column_int(select.Get(), 2);
        draft.nodeId = ColumnText(select.Get(), 3);
        drafts.push_back(draft);
    }
    return drafts;
}

bool TVWallDraftStore::Delete(const CString& user, const CString& name) {
    OwnedSqlStatement remove = Prepare(m_db, L"DELETE FROM tvWallDraft WHERE userName=? AND draftName=?");
    if (!remove) return false;
    BindText(remove.Get(), 1, user);
    BindText(remove.Get(), 2, name);
    // A delete that matches no row also ends in SQLITE_DONE, so the change count decides. It is
    // read only after a completed step, since a failed one would leave an earlier statement's
    // count.
    return sqlite3_step(remove.Get()) == SQLITE_DONE && sqlite3_changes(m_db) > 0;
}

bool ParseDraftNumber(const wchar_t* text, int& value) {
    value = 0;
    if (!text || text[0] < L'1' || text[0] > L'9') return false;
    long long n = 0;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p < L'0' || *p > L'9') return false;
        n = n * 10 + (*p - L'0');
        // Checked at each digit, so n cannot overflow 64 bits however long the text is:
        // "2147483647" passes, "2147483648" is refused at its last digit.
        if (n > 0x7FFFFFFF) return false;
    }
    value = static_cast<int>(n);
    return true;
}

DraftProblem CheckDraft(const CString& name, const wchar_t* intervalText, const wchar_t* countText,
                        bool nodeSelected, bool nodeHasData) {
    // Only receives the parsed numbers and is dropped; the caller parses again for the values.
    int value = 0;
    if (name.IsEmpty()) return DraftProblem::EmptyName;
    if (!ParseDraftNumber(intervalText, value)) return DraftProblem::BadInterval;
    if (!ParseDraftNumber(countText, value)) return DraftProblem::BadCount;
    if (!nodeSelected) return DraftProblem::NoNode;
    if (!nodeHasData) return DraftProblem::InvalidNode;
    return DraftProblem::None;
}

const wchar_t* DraftProblemText(DraftProblem problem) {
    switch (problem) {
    case DraftProblem::EmptyName: return L"方案名称不能为空";
    case DraftProblem::BadInterval: return L"随机间隔：请输入大于0的数字";
    case DraftProblem::BadCount: return L"随机数目：请输入大于0的数字";
    case DraftProblem::NoNode: return L"请选中一个节点";
    case DraftProblem::InvalidNode: return L"选择了无效节点";
    case DraftProblem::None: break;
    }
    return L"";
}

RECT DraftButtonRect(const RECT& row, int button) {
    const int gap = 4;
    // Counts back from the right edge, so button must be 0 or 1. For a row ending at x = 200, the
    // choice button spans 156 to 174 and the run button 178 to 196.
    const int right = row.right - gap - (1 - button) * (kDraftButtonPx + gap);
    const int top = row.top + (row.bottom - row.top - kDraftButtonPx) / 2;
    return RECT{right - kDraftButtonPx, top, right, top + kDraftButtonPx};
}

int DraftButtonAt(const RECT& row, POINT pt) {
    for (int button : {kDraftChoiceButton, kDraftRunButton}) {
        RECT r = DraftButtonRect(row, button);
        // Right and bottom edges are outside, so in that row x = 174 hits nothing and x = 178 hits
        // the run button.
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return button;
    }
    return -1;
}
