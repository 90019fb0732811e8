#pragma once
// The TV wall's saved random polling plans (drafts) in the local table tvWallDraft, one row per
// user and name, and the checks the draft dialog makes before saving. Every value reaches SQLite
// as a bound parameter. One connection per store; UI thread.
#include <vector>

#include "platform/mfc/afxwin.h"
#include "shell/LocalDatabase.h"

struct sqlite3;

enum class DraftSave { Saved, NameTaken, Failed };

class TVWallDraftStore {
public:
    // db: an open connection of the local database (borrowed; the table exists).
    explicit TVWallDraftStore(sqlite3* db) : m_db(db) {}

    // The duplicate name is told by the table's key, not by a look-up before the insert.
    DraftSave Insert(const CString& user, const TvWallDraft& draft);
    // The user's drafts in stored order.
    std::vector<TvWallDraft> Load(const CString& user);
    // True when a row of that user and name was deleted.
    bool Delete(const CString& user, const CString& name);

private:
    sqlite3* m_db;
};

// What the draft dialog refuses, in the order it checks; None when the draft may be saved.
enum class DraftProblem { None, EmptyName, BadInterval, BadCount, NoNode, InvalidNode };
// A positive count in the exact form "%d" (no sign, blank, leading zero or trailing letters).
bool ParseDraftNumber(const wchar_t* text, int& value);
DraftProblem CheckDraft(const CString& name, const wchar_t* intervalText, const wchar_t* countText,
                        bool nodeSelected, bool nodeHasData);
// The message box text of a problem ("" for None).
const wchar_t* DraftProblemText(DraftProblem problem);

// A draft row's two image buttons at its right end, kDraftButtonPx square and 4 px apart:
// 0 the choice button, 1 the run button.
constexpr int kDraftButtonPx = 18;
constexpr int kDraftChoiceButton = 0;
constexpr int kDraftRunButton = 1;
RECT DraftButtonRect(const RECT& row, int button);
// The button of the row under pt, or -1.
int DraftButtonAt(const RECT& row, POINT pt);
