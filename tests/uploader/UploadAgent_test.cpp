// The agent as a real process under Wine, with lumaris.exe handing it jobs and the stand-in's
// upload host answering. These tests run in a Wine prefix of their own (see CMakeLists.txt), so
// no other "lumaris.exe" or "plixUpload.exe" can meet them.
#include <windows.h>
#include <psapi.h>

#include <memory>
#include <string>

#include "sqlite/CDbSQLite.h"
#include "sqlite/UploadInfo.h"
#include "tests/support/Doctest.h"
#include "tests/support/TableReader.h"
#include "tests/support/TempDir.h"
#include "tests/uploader/AgentProcess.h"
#include "tests/uploader/TestFiles.h"
#include "tests/uploader/UploadHost.h"
#include "platform/Handles.h"

namespace {

constexpr const char* kQuick = "0,0,5,2";  // no waits between attempts, a stall fails after 2 s

// The length -1 makes the count include the closing null, so "ab" needs 3 units. If the conversion
// fails, the buffer is one zero unit and the result is an empty string.
CString Wide(const std::string& utf8) {
    int units = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::vector<WCHAR> out(units > 0 ? units : 1);
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), units);
    return CString(out.data());
}

HandOff Job(const CString& localPath, const std::string& url) {
    return HandOff{L"job", localPath, Wide(url)};
}

// Returns the first row with this path, or null. The pointer leads into the caller's vector and is
// good only while that vector lives unchanged.
const QueueRow* FindRow(const std::vector<QueueRow>& rows, const CString& localPath) {
    for (const QueueRow& row : rows)
        if (row.localPath == localPath)
            return &row;
    return nullptr;
}
// A row of a list read in the same expression would be gone before it is looked at.
const QueueRow* FindRow(std::vector<QueueRow>&& rows, const CString& localPath) = delete;

// The agent's own log file (ANSI), empty when there is none.
std::string AgentLogText(const CString& path) {
    std::string text;
    // The agent may still have its log open for writing; without sharing write access this open
    // would fail while the agent runs.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    platform::OwnedHandle file(::CreateFileW(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return text;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    return text;
}

// A process-wide lock the agent takes at start: once it exists, the agent is up.
bool AgentHoldsMutex() {
    // The handle is closed again before the function returns. A handle kept here would keep the
    // mutex alive after its agent had ended, and the next agent would take itself for a second
    // one.
    return static_cast<bool>(platform::OwnedHandle(::OpenMutexW(SYNCHRONIZE, FALSE, L"plixUploadApp")));
}

}  // namespace

// What most cases start with: the stand-in's upload host, a work folder and an agent for it
// (started by the case, after it has put its files and table in place).
struct AgentSetUp {
    // The body runs after all members are built, so a host that did not come up ends the case
    // before any agent is started.
    AgentSetUp() { REQUIRE(host.Running()); }
    UploadHost host;
    // Declared before the agent because the agent's initialiser uses its path. Members are
    // destroyed in reverse order, so the agent goes before the folder it works in.
    TempDir dir;
    AgentProcess agent{dir.Path(), kQuick};
};


TEST_CASE("a second agent exits at once and the first keeps running") {
    TempDir dir;
    AgentProcess first(dir.Path(), kQuick);
    REQUIRE(first.Start());
    // The second agent may start only once the first holds the mutex; otherwise the two would race
    // for it and either could be the one that exits.
    REQUIRE(WaitFor(AgentHoldsMutex));
    AgentProcess second(dir.Path(), kQuick);
    REQUIRE(second.Start());
    CHECK(::WaitForSingleObject(second.Process(), 60000) == WAIT_OBJECT_0);
    CHECK(second.ExitCode() == 0);
    CHECK(first.Running());
}

TEST_CASE_FIXTURE(AgentSetUp, "a job handed over is recorded, sent whole, then its file deleted and its row marked") {
    CString file = dir.File(L"通道一 录像.mp4");
    std::string content = "录像 " + std::string(100000, 'v');
    REQUIRE(WriteTestFile(file, content));
    REQUIRE(agent.Start());
    ClientProcess client(agent.ThreadId(), {Job(file, host.UploadUrl("one"))});
    REQUIRE(client.Started());
    // The deletion of the file is the sign that the upload is over, so the host's record can be
    // read after it without a further wait.
    REQUIRE(WaitFor([&] { return !FileExists(file); }));
    Json::Value received = host.Received("one");
    REQUIRE(received.size() == 1);
    REQUIRE(received[0]["parts"].size() == 1);
    const Json::Value& part = received[0]["parts"][0];
    CHECK(part["name"].asString() == "file");
    CHECK(part["filename"].asString() == Utf8Of(L"通道一 录像.mp4"));
    CHECK(part["size"].asUInt64() == content.size());
    CHECK(part["crc32"].asUInt() == Crc32(content));
    // The row is waited for separately, so this case relies on no order between deleting the file
    // and marking the row.
    REQUIRE(WaitFor([&] {
        auto rows = ReadQueue(dir.Path());
        return rows.size() == 1 && rows[0].status == 1;
    }));
    auto rows = ReadQueue(dir.Path());
    CHECK(rows[0].localPath == file);
    CHECK(rows[0].serverPath == Wide(host.UploadUrl("one")));
    CHECK(agent.CountInOutput(L"AddUploadTask new localPath = " + file) == 1);
}

TEST_CASE_FIXTURE(AgentSetUp, "refused answers are retried to the end and the file is kept") {
    // requests is the number the host must have seen: one for each of the 60 attempts, or 0 where
    // the address is not http. The zero also tells the loops below to leave the host out for that
    // row.
    struct Row { const char* answer; std::string key; std::string url; size_t requests; };
    std::vector<Row> rows = {
        {"500", "e500", host.UploadUrl("e500"), 60},
        {"404", "e404", host.UploadUrl("e404"), 60},
        // A file:// address "succeeded" by copying the file, and the agent deleted the original.
        {"file", "", "file://" + dir.UnixPath() + "/stored.mp4", 0},
    };
    std::vector<HandOff> jobs;
    for (const Row& row : rows) {
        // One scripted answer for each attempt. A key whose script has run out is answered with
        // 200, so a shorter list would let a late attempt succeed and the file be deleted.
        if (row.requests)
            REQUIRE(host.Script(row.key, std::vector<std::string>(60, row.answer)));
        CString file = dir.File(CString(row.answer) + L".mp4");
        REQUIRE(WriteTestFile(file, row.answer));
        jobs.push_back(Job(file, row.url));
    }
    REQUIRE(agent.Start());
    ClientProcess client(agent.ThreadId(), jobs);
    // One such line for each job means all three were given up on, so the files and rows are final
    // when they are checked. 180 attempts in all need more time than the usual wait.
    REQUIRE(WaitFor([&] { return agent.CountInOutput(L"not sent after 60 attempts") == 3; }, 120000));
    auto queue = ReadQueue(dir.Path());
    CHECK(queue.size() == 3);
    // jobs was filled in the order of rows, so the same index names the same job in both.
    for (size_t i = 0; i < rows.size(); ++i) {
        CAPTURE(rows[i].answer);
        CHECK(FileExists(jobs[i].localPath));
        const QueueRow* row = FindRow(queue, jobs[i].localPath);
        REQUIRE(row);
        // Status 0 means not sent yet: the row stays in the table, and a later start of the agent
        // takes the job up again.
        CHECK(row->status == 0);
        if (rows[i].requests)
            CHECK(host.Received(rows[i].key).size() == rows[i].requests);
    }
    CHECK_FALSE(FileExists(dir.File(L"stored.mp4")));  // a file:// address stores nothing
}

TEST_CASE_FIXTURE(AgentSetUp, "a job whose file is empty is dropped after its attempts and the file kept") {
    CString empty = dir.File(L"空 录像.mp4");
    REQUIRE(WriteTestFile(empty, ""));
    CString good = dir.File(L"good.mp4");
    REQUIRE(WriteTestFile(good, "good"));
    {
            REQUIRE(agent.Start());
        // The good job is handed over behind the empty one to show that dropping a job does not
        // hold up or harm the others.
        ClientProcess client(agent.ThreadId(), {Job(empty, host.UploadUrl("empty")),
                                                Job(good, host.UploadUrl("good"))});
        // Such a job stayed queued and failed its 60 attempts again at every start, for ever.
        REQUIRE(WaitFor([&] { return agent.CountInOutput(L"job dropped from the queue") == 1; }, 120000));
        CHECK(agent.CountInOutput(L"空 录像.mp4 is empty after 60 attempts") == 1);
        REQUIRE(WaitFor([&] { return !FileExists(good); }));
    }
    CHECK(FileExists(empty));
    // The attempts on an empty file fail before anything goes out, so the host has no record even
    // after 60 of them.
    CHECK(host.Received("empty").size() == 0);
    // Only the good job's row may be left. The empty job's row has to be removed and not just
    // marked, while its file stays on disk.
    auto queue = ReadQueue(dir.Path());
    REQUIRE(queue.size() == 1);
    CHECK(queue[0].localPath == good);  // a restart resumes nothing of it
}

TEST_CASE_FIXTURE(AgentSetUp, "a redirect or a stall fails the attempt and the job goes on until the server stores it") {
    struct Row { const char* key; std::vector<std::string> script; };
    // A 3xx answer counted as success: the file was deleted although the server kept nothing.
    const Row rows[] = {{"moved", {"302", "301"}}, {"stalled", {"stall"}}};
    std::vector<HandOff> jobs;
    for (const Row& row : rows) {
        REQUIRE(host.Script(row.key, row.script));
        CString file = dir.File(CString(row.key) + L".mp4");
        REQUIRE(WriteTestFile(file, row.key));
        jobs.push_back(Job(file, host.UploadUrl(row.key)));
    }
    REQUIRE(agent.Start());
    ClientProcess client(agent.ThreadId(), jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        CAPTURE(rows[i].key);
        REQUIRE(WaitFor([&] { return !FileExists(jobs[i].localPath); }));
        // The host answers 200 once the script is used up. For "moved" the full list is therefore
        // 302, 301, 200: two failed attempts, the one that stores the file, and none after it.
        std::vector<std::string> expected = rows[i].script;
        expected.push_back("200");
        CHECK(host.Answers(rows[i].key) == expected);
    }
    // Both rows must be marked, so the order in which the two jobs finished does not matter.
    REQUIRE(WaitFor([&] {
        auto queue = ReadQueue(dir.Path());
        return queue.size() == 2 && queue[0].status == 1 && queue[1].status == 1;
    }));
}

TEST_CASE_FIXTURE(AgentSetUp, "a restarted agent sends exactly the jobs not sent yet") {
    const char* keys[] = {"pending1", "sent", "pending2"};
    const int status[] = {0, 1, 0};
    std::vector<CString> files;
    {
        // The table is written before the agent runs, as an earlier run would have left it. The
        // block closes the database before the start, so the agent does not meet a lock of this
        // test.
        CDbSQLite db;
        REQUIRE(db.Open(dir.File(L"plixUpload.db")));
        REQUIRE(db.DirectStatement(L"CREATE TABLE uploadInfo(localPath varchar(256), "
                                   L"serverPath varchar(256), status INTEGER)") == 0);
        for (int i = 0; i < 3; ++i) {
            files.push_back(dir.File(CString(keys[i]) + L".mp4"));
            REQUIRE(WriteTestFile(files[i], keys[i]));
            std::unique_ptr<CSqlStatement> insert(db.Statement(L"INSERT INTO uploadInfo VALUES (?, ?, ?)"));
            // Parameters are counted from 0 here, unlike in SQLite's own C interface, where the
            // first one is 1.
            insert->BindText(0, files[i]);
            insert->BindText(1, Wide(host.UploadUrl(keys[i])));
            insert->BindInt(2, status[i]);
            REQUIRE(insert->Execute() == 0);
        }
    }
    REQUIRE(agent.Start());
    // Only the two rows with status 0 are waited for. The middle file must still be there
    // afterwards, because a row with status 1 is not taken up again even if its file exists.
    REQUIRE(WaitFor([&] { return !FileExists(files[0]) && !FileExists(files[2]); }));
    CHECK(FileExists(files[1]));
    CHECK(host.Received("pending1").size() == 1);
    CHECK(host.Received("pending2").size() == 1);
    CHECK(host.Received("sent").size() == 0);
    // One line for each resumed job: the row already sent must not even enter the queue.
    CHECK(agent.CountInOutput(L"AddUploadTask fromDB localPath = ") == 2);
    REQUIRE(WaitFor([&] {
        auto queue = ReadQueue(dir.Path());
        return queue.size() == 3 && queue[0].status == 1 && queue[2].status == 1;
    }));
    // A sent job keeps its row and is only marked, so the table still has all three.
    CHECK(ReadQueue(dir.Path()).size() == 3);
}

TEST_CASE_FIXTURE(AgentSetUp, "a queued job whose file was removed is dropped at the start, with a log line") {
    CString gone = dir.File(L"已删除.wav");
    CString kept = dir.File(L"kept.wav");
    REQUIRE(WriteTestFile(kept, "kept"));
    {
        CDbSQLite db;
        REQUIRE(db.Open(dir.File(L"plixUpload.db")));
        REQUIRE(db.DirectStatement(L"CREATE TABLE uploadInfo(localPath varchar(256), "
                                   L"serverPath varchar(256), status INTEGER)") == 0);
        // Both jobs are queued as not sent, but only the second has a file on disk.
        for (const CString& file : {gone, kept}) {
            std::unique_ptr<CSqlStatement> insert(db.Statement(L"INSERT INTO uploadInfo VALUES (?, ?, 0)"));
            insert->BindText(0, file);
            insert->BindText(1, Wide(host.UploadUrl(file == kept ? "kept" : "gone")));
            REQUIRE(insert->Execute() == 0);
        }
    }
    REQUIRE(agent.Start());
    // The job of the removed file was retried at every start, for ever.
    REQUIRE(WaitFor([&] { return agent.CountInOutput(L"is gone: job dropped from the queue") == 1; }));
    // The agent runs hidden: its failures were only on a console nobody sees. The line reaches
    // the log file just after the console: read at once, the file could still lack it.
    CHECK(WaitFor([&] {
        const std::string log = AgentLogText(dir.File(L"plixUpload.log"));
        return log.find("is gone: job dropped from the queue") != std::string::npos;
    }));
    REQUIRE(WaitFor([&] { return !FileExists(kept); }));
    // The row of the removed file is deleted, while the other one stays and is marked as sent.
    REQUIRE(WaitFor([&] {
        auto queue = ReadQueue(dir.Path());
        return queue.size() == 1 && queue[0].localPath == kept && queue[0].status == 1;
    }));
    // The missing file is noticed before any connection is made, so its key has no request.
    CHECK(host.Received("gone").size() == 0);
}

TEST_CASE_FIXTURE(AgentSetUp, "paths with a quote or of 250 characters are recorded, sent and marked") {
    CString quoted = dir.File(L"it's");
    REQUIRE(::CreateDirectoryW(quoted, nullptr));
    // The length is split between folder and file name, because a single name may have at most 255
    // characters and the temporary folder's own length is not known here.
    CString longFolder = dir.File(CString(L'd', 120));
    REQUIRE(::CreateDirectoryW(longFolder, nullptr));
    CString longName = longFolder + L"\\";
    // Fills the name up to exactly 250 characters, 4 of them for ".mp4". If the folder and its
    // backslash take 160, the name gets 250 - 160 - 4 = 86 times the letter n.
    longName += CString(L'n', 250 - longName.GetLength() - 4) + L".mp4";
    // Stops the case if the temporary folder is so long that no room was left to fill.
    REQUIRE(longName.GetLength() == 250);
    // Pasted into the SQL text, a quote broke the INSERT (the job was never recorded) and a long
    // path overran the UPDATE's buffer.
    struct Row { CString file; const char* key; };
    const Row rows[] = {{quoted + L"\\it's mine.mp4", "quote"}, {longName, "long"}};
    std::vector<HandOff> jobs;
    for (const Row& row : rows) {
        REQUIRE(WriteTestFile(row.file, row.key));
        jobs.push_back(Job(row.file, host.UploadUrl(row.key)));
    }
    REQUIRE(agent.Start());
    ClientProcess client(agent.ThreadId(), jobs);
    for (const Row& row : rows) {
        CAPTURE(row.key);
        REQUIRE(WaitFor([&] { return !FileExists(row.file); }));
        CHECK(host.Received(row.key).size() == 1);
        // The vector needs a name of its own, since FindRow returns a pointer into it.
        REQUIRE(WaitFor([&] {
            std::vector<QueueRow> queue = ReadQueue(dir.Path());
            const QueueRow* queued = FindRow(queue, row.file);
            return queued && queued->status == 1;
        }));
    }
}

TEST_CASE_FIXTURE(AgentSetUp, "a job is recorded and marked although another program is reading the job table") {
    REQUIRE(host.Script("read", {"slow:3"}));  // three seconds in which the table is read again
    CString file = dir.File(L"read.mp4");
    REQUIRE(WriteTestFile(file, std::string(30000, 'r')));
    REQUIRE(agent.Start());
    std::unique_ptr<testsupport::TableReader> reader;
    // The agent creates the table only after its start, so a reader is built anew on each try
    // until one holds the table.
    REQUIRE(WaitFor([&] {
        reader = std::make_unique<testsupport::TableReader>(dir.Path() + L"\\plixUpload.db", L"uploadInfo");
        return reader->Holding();
    }));
    // The INSERT meets the reader's lock: failing at once, it left the job unrecorded.
    ClientProcess client(agent.ThreadId(), {Job(file, host.UploadUrl("read"))});
    // The line is written while the reader still holds the table, so it shows only that the job
    // arrived, not that its row was stored.
    REQUIRE(WaitFor([&] { return agent.CountInOutput(L"AddUploadTask new localPath = ") == 1; }));
    ::Sleep(500);
    // Letting go of the table must be enough for the row to appear: the INSERT has to have waited
    // or tried again, not given up.
    reader.reset();
    REQUIRE(WaitFor([&] { return ReadQueue(dir.Path()).size() == 1; }));
    // The mark meets it too: failing at once, it kept the sent file and a queued job that the
    // next start sends again.
    reader = std::make_unique<testsupport::TableReader>(dir.Path() + L"\\plixUpload.db", L"uploadInfo");
    REQUIRE(reader->Holding());
    // The host has the whole file at this point while the table is still held, so the agent can
    // now be waiting only for its mark.
    REQUIRE(WaitFor([&] {
        Json::Value received = host.Received("read");
        return received.size() == 1 && received[0]["complete"].asBool();
    }));
    ::Sleep(500);
    CHECK(FileExists(file));  // not deleted before it is marked
    reader.reset();
    REQUIRE(WaitFor([&] { return !FileExists(file); }));
    auto queue = ReadQueue(dir.Path());
    REQUIRE(queue.size() == 1);
    CHECK(queue[0].status == 1);
    // Waiting for the lock is not a failure, so the agent must not have printed an error about the
    // table.
    CHECK(agent.CountInOutput(L"cannot") == 0);
}

TEST_CASE_FIXTURE(AgentSetUp, "a block that cannot be read, or with an empty path, is refused") {
    CString good = dir.File(L"good.mp4");
    REQUIRE(WriteTestFile(good, "good"));
    REQUIRE(agent.Start());
    // A failed read queued an empty job, which then failed at every start of the agent.
    ClientProcess client(agent.ThreadId(), {
        HandOff{L"unreadable", CString(), CString()},
        Job(CString(), host.UploadUrl("empty")),
        Job(dir.File(L"no address.mp4"), ""),
        Job(good, host.UploadUrl("good")),
    });
    // Messages reach the agent in the order they were posted, and the good job is the last of the
    // four. Once its file is gone, the three before it have been dealt with.
    REQUIRE(WaitFor([&] { return !FileExists(good); }));
    // The block that could not be read counts as dropped; the one without a path and the one
    // without an address were read and then refused.
    CHECK(agent.CountInOutput(L"job dropped") == 1);
    CHECK(agent.CountInOutput(L"job refused") == 2);
    REQUIRE(WaitFor([&] { return ReadQueue(dir.Path()).size() == 1; }));
    CHECK(ReadQueue(dir.Path())[0].localPath == good);
}

TEST_CASE_FIXTURE(AgentSetUp, "a job posted while no lumaris.exe runs is dropped, and WM_QUIT does not stop the agent") {
    REQUIRE(agent.Start());
    // The address posted below belongs to this program. The agent must not queue anything from it,
    // as the row count at the end shows.
    UploadInfo block;
    REQUIRE(FillUploadInfo(block, dir.File(L"x.mp4"), L"http://127.0.0.1:1/upload/x"));
    // This test program is not named lumaris.exe, so the agent finds no client to read from.
    REQUIRE(WaitFor([&] {
        return ::PostThreadMessageW(agent.ThreadId(), UPLOAD_INFO_MSG, 0, (LPARAM)&block) != FALSE;
    }));
    REQUIRE(WaitFor([&] { return agent.CountInOutput(L"hProcess = NULL") == 1; }));
    // WM_QUIT makes GetMessage return 0, which ends an ordinary message loop. The job handed over
    // next proves that the loop still runs.
    REQUIRE(::PostThreadMessageW(agent.ThreadId(), WM_QUIT, 0, 0));
    CString file = dir.File(L"after quit.mp4");
    REQUIRE(WriteTestFile(file, "still here"));
    ClientProcess client(agent.ThreadId(), {Job(file, host.UploadUrl("quit"))});
    REQUIRE(WaitFor([&] { return !FileExists(file); }));
    CHECK(agent.Running());
    auto queue = ReadQueue(dir.Path());
    REQUIRE(queue.size() == 1);
    CHECK(queue[0].localPath == file);
}

TEST_CASE_FIXTURE(AgentSetUp, "a job survives the agent being killed in the middle of its upload") {
    CString file = dir.File(L"killed.mp4");
    REQUIRE(WriteTestFile(file, "survives"));
    REQUIRE(host.Script("killed", {"stall"}));
    {
        // A stall limit of 120 s in place of 2 keeps the first attempt open, so the agent ends in
        // the middle of it and not between two attempts. The fixture's own agent is not started
        // yet, because a second one would exit at once.
        AgentProcess stalled(dir.Path(), "0,0,5,120");
        REQUIRE(stalled.Start());
        ClientProcess client(stalled.ThreadId(), {Job(file, host.UploadUrl("killed"))});
        // The host already lists the request while it is stalled, so the upload is under way when
        // the block ends and takes the agent with it.
        REQUIRE(WaitFor([&] { return host.Received("killed").size() == 1; }));
    }
    CHECK(FileExists(file));
    auto queue = ReadQueue(dir.Path());
    REQUIRE(queue.size() == 1);
    // The row was stored before the upload ended and is still unsent, which is what lets the next
    // start find the job.
    CHECK(queue[0].status == 0);
    REQUIRE(agent.Start());
    REQUIRE(WaitFor([&] { return !FileExists(file); }));
    // The killed attempt used up the one scripted stall, so the new agent's first attempt gets
    // 200. Two answers in all mean that it sent the file once.
    CHECK(host.Answers("killed") == std::vector<std::string>{"stall", "200"});
    REQUIRE(WaitFor([&] {
        auto rows = ReadQueue(dir.Path());
        return rows.size() == 1 && rows[0].status == 1;
    }));
}

TEST_CASE_FIXTURE(AgentSetUp, "two jobs for one file: the second is ignored while the first is queued") {
    CString file = dir.File(L"twice.mp4");
    REQUIRE(WriteTestFile(file, "twice"));
    // The stall keeps the first job unfinished for about 2 s, so the second one arrives while the
    // file is still queued.
    REQUIRE(host.Script("first", {"stall"}));
    REQUIRE(agent.Start());
    // The client hands a pending file over again (its scan of unsent talk recordings): one
    // row, one upload, never the same file twice.
    ClientProcess client(agent.ThreadId(), {Job(file, host.UploadUrl("first")),
                                            Job(file, host.UploadUrl("second"))});
    REQUIRE(WaitFor([&] { return agent.CountInOutput(L"is already queued: job ignored") == 1; }));
    REQUIRE(WaitFor([&] { return !FileExists(file); }));
    CHECK(host.Received("second").size() == 0);
    auto queue = ReadQueue(dir.Path());
    REQUIRE(queue.size() == 1);
    // The row keeps the first address: the ignored job must not change where the file goes.
    CHECK(queue[0].serverPath == Wide(host.UploadUrl("first")));
    CHECK(queue[0].status == 1);
}

TEST_CASE_FIXTURE(AgentSetUp, "a file given up on in this run goes again on its own row") {
    CString file = dir.File(L"again.mp4");
    REQUIRE(WriteTestFile(file, "again"));
    REQUIRE(host.Script("refused", std::vector<std::string>(60, "500")));
    REQUIRE(agent.Start());
    {
        // This client has to end before the next one starts. The agent looks for the block in the
        // process named lumaris.exe, and with two of them it could read from the wrong one.
        ClientProcess client(agent.ThreadId(), {Job(file, host.UploadUrl("refused"))});
        REQUIRE(WaitFor([&] { return agent.CountInOutput(L"not sent after 60 attempts") == 1; }, 120000));
    }
    ClientProcess again(agent.ThreadId(), {Job(file, host.UploadUrl("stored"))});
    REQUIRE(WaitFor([&] { return !FileExists(file); }));
    auto queue = ReadQueue(dir.Path());
    // The file's old row is used again with the new address. A second row would leave the old one
    // at status 0, and the next start would try a file that is gone.
    REQUIRE(queue.size() == 1);
    CHECK(queue[0].serverPath == Wide(host.UploadUrl("stored")));
    CHECK(queue[0].status == 1);
}

TEST_CASE_FIXTURE(AgentSetUp, "a file of several hundred megabytes is streamed, not read whole into memory") {
    // 400 MiB, or 419430400 bytes. The memory limit at the end is a quarter of it, 100 MiB, which
    // an agent holding the whole file could not keep.
    const long long sizeBytes = 400ll << 20;
    CString file = dir.File(L"large.mp4");
    unsigned crc = 0;
    REQUIRE(WriteLargeTestFile(file, sizeBytes, crc));
    REQUIRE(agent.Start());
    ClientProcess client(agent.ThreadId(), {Job(file, host.UploadUrl("large"))});
    REQUIRE(WaitFor([&] { return !FileExists(file); }, 300000));
    Json::Value received = host.Received("large");
    REQUIRE(received.size() == 1);
    CHECK(received[0]["parts"][0]["size"].asUInt64() == (unsigned long long)sizeBytes);
    CHECK(received[0]["parts"][0]["crc32"].asUInt() == crc);
    PROCESS_MEMORY_COUNTERS memory{};
    // Windows expects the size of the structure in cb before the call.
    memory.cb = sizeof(memory);
    // The peak covers the whole life of the process, so reading it after the upload misses
    // nothing. The agent must still be running for its handle to give these numbers.
    REQUIRE(::GetProcessMemoryInfo(agent.Process(), &memory, sizeof(memory)));
    MESSAGE("agent peak working set: " << memory.PeakWorkingSetSize / (1024 * 1024) << " MiB");
    CHECK(memory.PeakWorkingSetSize < (SIZE_T)(sizeBytes / 4));
}

TEST_CASE_FIXTURE(AgentSetUp, "jobs still run when the job table cannot be opened") {
    // A folder with the database's name makes every attempt to open it as a file fail, without
    // touching access rights.
    REQUIRE(::CreateDirectoryW(dir.File(L"plixUpload.db"), nullptr));  // a folder, not a database
    CString file = dir.File(L"no table.mp4");
    REQUIRE(WriteTestFile(file, "sent anyway"));
    REQUIRE(agent.Start());
    ClientProcess client(agent.ThreadId(), {Job(file, host.UploadUrl("notable"))});
    REQUIRE(WaitFor([&] { return !FileExists(file); }));
    // There is no row to look at in this case, so the deleted file and the single request are the
    // proof that the job ran once and was not repeated.
    CHECK(host.Received("notable").size() == 1);
    CHECK(agent.Running());
    const std::string log = AgentLogText(dir.File(L"plixUpload.log"));
    CHECK(log.find("cannot open plixUpload.db") != std::string::npos);
}
