#include "shell/DownloadTasks.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>

#include "common/PathSafety.h"
#include "common/TextConvert.h"
#include "platform/Handles.h"
#include "platform/Path.h"
#include "platform/Thread.h"
#include "shell/LocalDatabase.h"
#include "sqlite/CDbSQLite.h"
#include "sqlite/CSqlStatement.h"
#include "tests/support/Deadline.h"
#include "tests/support/Doctest.h"
#include "tests/support/StandIn.h"
#include "tests/support/TableReader.h"
#include "tests/support/TempDir.h"

namespace {

// The order of the members matters: local needs db, and members are destroyed in reverse, so the
// database closes before the folder with its file and the server go. A store or list declared
// after the fixture in a case ends before all of them.
struct Fixture {
    testsupport::StandIn standin;
    TempDir dir;
    CDbSQLite db;
    LocalDatabase local{db};
    Fixture() {
        REQUIRE(standin.Running());
        REQUIRE(db.Open(dir.File(L"lumaris.db")));
        REQUIRE(local.CreateTables());
    }
    // The size is part of the path: File(2048, "a.mp4") gives the server's base address followed
    // by "/files/2048/a.mp4". A query has to bring its own "?".
    std::string File(int bytes, const std::string& name, const std::string& query = "") const {
        return standin.BaseUrl() + "/files/" + std::to_string(bytes) + "/" + name + query;
    }
    // Counts through asked how often a folder is asked for, so that int must outlive the returned
    // function. The folder is captured by value and does not depend on the fixture.
    DownloadTasks::FolderChoice Folder(int* asked) const {
        CString folder = dir.Path();
        return [folder, asked](CString& out) {
            ++*asked;
            out = folder;
            return true;
        };
    }
    // Counts rows of the uploaded files' table only; tasks of DownloadTable::Recordings are not in
    // it. The clause goes into the SQL as it stands, and an empty one counts the whole table. A
    // failed read gives -1, which cannot pass for an empty table.
    int Rows(const wchar_t* where) {
        std::unique_ptr<CSqlStatement> s(db.Statement(CString(L"SELECT count(*) FROM ftpDownloadMgr ") + where));
        return s->NextRow() ? s->ColumnInt(0) : -1;
    }
};

// Leaves address unset, so such a task is known by its url alone.
NewDownload Task(const std::string& url, const std::string& name) {
    NewDownload task;
    task.url = url;
    task.name = name;
    task.fileType = "mp4";
    task.accountName = "phone01";
    task.uploadTime = "2026-12-11 09:00:00";
    return task;
}

// The stand-in file server's bytes.
bool MatchesSource(const std::string& path, int bytes) {
    std::ifstream in(platform::UnixPath(CString(AnsiToWide(path.c_str()))), std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Comparing the length first keeps data[i] within range below. A file that cannot be opened
    // reads as empty and fails here for any size but 0.
    if (static_cast<int>(data.size()) != bytes) return false;
    for (int i = 0; i < bytes; ++i) {
        // The pattern starts again every 65521 bytes: byte 0 is 0, byte 1 is 7919 & 0xFF = 239,
        // and byte 65521 is 0 again. As the period is not 65536, a piece written 65536 bytes off
        // its place does not match. The largest product stays well within an int.
        int k = i % 65521;
        if (static_cast<unsigned char>(data[i]) != ((k * 7919 + (k >> 7) * 31) & 0xFF)) return false;
    }
    return true;
}

// Any failure to read the attributes counts as the file not being there.
bool Exists(const std::string& path) {
    return GetFileAttributesW(AnsiToWide(path.c_str())) != INVALID_FILE_ATTRIBUTES;
}

// Looks through all the requests the server has recorded. Json member names are case sensitive, so
// both spellings of the header are tried.
bool SawRange(const testsupport::StandIn& standin) {
    Json::Value requests = standin.Requests();
    for (const Json::Value& r : requests) {
        if (r["headers"].isMember("Range") || r["headers"].isMember("range")) return true;
    }
    return false;
}

}  // namespace

TEST_CASE("a batch asks for its folder once and a known address is never added twice") {
    Fixture f;
    DownloadTaskStore store(f.db, DownloadTable::UploadedFiles, L"operator");
    DownloadTasks tasks(store);
    int asked = 0;
    CHECK(tasks.Add(Task(f.File(2048, "a.mp4"), "a.mp4"), 7, f.Folder(&asked)) == DownloadTasks::kAdded);
    CHECK(tasks.Add(Task(f.File(4096, "b.mp4"), "b.mp4"), 7, f.Folder(&asked)) == DownloadTasks::kAdded);
    // Both tasks carry batch number 7, so the folder chosen for the first served the second
    // without another question.
    CHECK(asked == 1);
    DownloadTasks::Found found = DownloadTasks::Found::None;
    CHECK(tasks.Add(Task(f.File(2048, "a.mp4"), "a.mp4"), 7, f.Folder(&asked), &found) == DownloadTasks::kDuplicate);
    CHECK(found == DownloadTasks::Found::Running);
    CHECK(tasks.Running().size() == 2);
    // A cancelled choice ends a batch with -1 and adds nothing.
    auto cancel = [](CString&) { return false; };
    // The batch number is a new one, so the choice is asked for again and can be cancelled; under
    // 7 the known folder would have been used.
    CHECK(tasks.Add(Task(f.File(10, "c.mp4"), "c.mp4"), 9, cancel) == DownloadTasks::kCancelled);
    CHECK(tasks.Running().size() == 2);
    // Finished jobs stay in Running until MoveFinished is called, so this loop still sees both of
    // them. It wants the done status and a stopped worker as well.
    REQUIRE(testsupport::WaitUntil([&] {
        for (const auto& job : tasks.Running())
            if (job->status.load() != DownloadJob::kDone || job->IsRunning()) return false;
        return true;
    }));
    CHECK(tasks.MoveFinished().size() == 2);
    CHECK(tasks.Finished().size() == 2);
    CHECK(f.Rows(L"WHERE status=2 AND ratio=100") == 2);
    CHECK(MatchesSource(tasks.Finished()[1]->targetPath, 4096));
    // A finished task still blocks its address, even under another batch number; found tells which
    // of the two lists holds it.
    CHECK(tasks.Add(Task(f.File(2048, "a.mp4"), "a.mp4"), 0, f.Folder(&asked), &found) == DownloadTasks::kDuplicate);
    CHECK(found == DownloadTasks::Found::Finished);
}

TEST_CASE("a download that finishes while another program reads the list is stored as finished") {
    // The write met the reader's lock and failed at once; the job moved to the finished list
    // anyway and came back unfinished at the next start.
    Fixture f;
    DownloadTaskStore store(f.db, DownloadTable::UploadedFiles, L"operator");
    DownloadTasks tasks(store);
    int asked = 0;
    const CString database = f.dir.File(L"lumaris.db");
    // Adds one small file and waits until its job is done, leaving the storing to the case. The
    // job is taken from the back of Running, where the newest one stands; if Add fails, && skips
    // the wait.
    auto added = [&](const char* name) {
        return tasks.Add(Task(f.File(2048, name), name), 0, f.Folder(&asked)) == DownloadTasks::kAdded &&
               testsupport::WaitUntil([&] {
                   const DownloadJob& job = *tasks.Running().back();
                   return job.status.load() == DownloadJob::kDone && !job.IsRunning();
               });
    };
    // A reader that lets go while the write waits for it.
    REQUIRE(added("a.mp4"));
    {
        testsupport::TableReader reader(database, L"ftpDownloadMgr");
        REQUIRE(reader.Holding());
        // Shared by the two threads, hence atomic. It ends the loop below should MoveFinished
        // return without a journal having been seen; otherwise the join would wait for ever.
        std::atomic<bool> stored{false};
        // MoveFinished blocks this thread while it waits for the lock, so the reader has to be
        // released from another one.
        platform::OwnedHandle letGo = platform::StartThread([&] {
            // The journal is there once the write holds its reserved lock and waits for ours.
            const CString journal = database + L"-journal";
            while (!stored && ::GetFileAttributesW(journal) == INVALID_FILE_ATTRIBUTES) ::Sleep(5);
            reader.Release();
        });
        REQUIRE(letGo);
        CHECK(tasks.MoveFinished().size() == 1);
        stored = true;
        // The thread uses reader and stored by reference, so it must have ended before this block
        // does.
        REQUIRE(platform::JoinThread(letGo));
    }
    CHECK(f.Rows(L"WHERE status=2") == 1);
    // A reader that holds on past the wait: the job stays until a look stores it.
    REQUIRE(added("b.mp4"));
    {
        testsupport::TableReader reader(database, L"ftpDownloadMgr");
        REQUIRE(reader.Holding());
        CHECK(tasks.MoveFinished().empty());
        CHECK(tasks.Running().size() == 1);
    }
    // The reader went with its block, so the same call now gets the lock and stores the job it had
    // to leave in Running.
    CHECK(tasks.MoveFinished().size() == 1);
    CHECK(f.Rows(L"WHERE status=2") == 2);
    // A second list over the same rows stands for the next start: both tasks must come back as
    // finished, not as work to do.
    DownloadTasks next(store);
    CHECK(next.LoadStored(false) == 2);
    CHECK(next.Finished().size() == 2);
}

TEST_CASE("names with quotes and parent steps are stored and written inside the folder") {
    Fixture f;
    DownloadTaskStore store(f.db, DownloadTable::UploadedFiles, L"o'brien");
    DownloadTasks tasks(store);
    int asked = 0;
    // The name is ..\..\it's.mp4, which would climb two folders up if it were used as a path.
    REQUIRE(tasks.Add(Task(f.File(1000, "q.mp4"), "..\\..\\it's.mp4"), 0, f.Folder(&asked)) == DownloadTasks::kAdded);
    DownloadJob* job = tasks.Running().front().get();
    REQUIRE(testsupport::WaitUntil([&] { return job->status.load() == DownloadJob::kDone && !job->IsRunning(); }));
    CString path(AnsiToWide(job->finalPath.c_str()));
    CHECK(PathInsideFolder(f.dir.Path(), path));
    // Each backslash of the name became an underscore, so the name is a single path component. The
    // 15 characters are the separator after the folder and the 14 of .._.._it's.mp4.
    CHECK(path.Right(15) == L"\\.._.._it's.mp4");
    CHECK(MatchesSource(job->finalPath, 1000));
    // The doubled quote is SQL's way to write one quote, so this looks for o'brien exactly as the
    // store was given it.
    CHECK(f.Rows(L"WHERE userName='o''brien'") == 1);
}

TEST_CASE("a stopped transfer resumes with a range and the file equals the source") {
    Fixture f;
    DownloadTaskStore store(f.db, DownloadTable::Recordings, L"operator");
    DownloadTasks tasks(store);
    int asked = 0;
    const int size = 300000;
    REQUIRE(tasks.Add(Task(f.File(size, "r.mp4", "?stall=100000"), "r.mp4"), 0, f.Folder(&asked)) == 0);
    DownloadJob* job = tasks.Running().front().get();
    // Waits until the first 100000 bytes are in the partial file, so that the resume has something
    // to continue from.
    REQUIRE(testsupport::WaitUntil([&] { return job->GetPartialFileSize() >= 100000; }));
    CHECK(tasks.Stop(job));
    // Released only after Stop; the other way round the transfer could run to its end before it is
    // stopped.
    f.standin.Release();
    REQUIRE(testsupport::WaitUntil([&] { return !job->IsRunning(); }));
    // A stopped task goes back to waiting, not to failed, so Start can take it up again.
    CHECK(job->status.load() == DownloadJob::kWaiting);
    CHECK(tasks.Start(job));
    REQUIRE(testsupport::WaitUntil([&] { return job->status.load() == DownloadJob::kDone && !job->IsRunning(); }));
    // The Range header shows that the transfer was continued rather than begun again, and the
    // comparison that the two parts join without a gap or an overlap.
    CHECK(SawRange(f.standin));
    CHECK(MatchesSource(job->finalPath, size));
}

TEST_CASE("tasks cut off by an exit come back waiting, or restart and resume") {
    Fixture f;
    const int size = 200000;
    std::string url = f.File(size, "cut.mp4", "?stall=50000");
    {
        DownloadTaskStore store(f.db, DownloadTable::UploadedFiles, L"operator");
        DownloadTasks tasks(store);
        int asked = 0;
        REQUIRE(tasks.Add(Task(url, "cut.mp4"), 0, f.Folder(&asked)) == 0);
        DownloadJob* job = tasks.Running().front().get();
        REQUIRE(testsupport::WaitUntil([&] { return job->GetPartialFileSize() >= 50000; }));
        CHECK(f.Rows(L"WHERE status=1") == 1);
    }   // the list goes as at an exit; its job stops by itself
    f.standin.Release();
    {
        DownloadTaskStore store(f.db, DownloadTable::UploadedFiles, L"operator");
        DownloadTasks tasks(store);
        // Without a restart the task is loaded but not started, and its row is changed from
        // running (1) to waiting (0).
        CHECK(tasks.LoadStored(false) == 1);
        REQUIRE(tasks.Running().size() == 1);
        CHECK(tasks.Running().front()->status.load() == DownloadJob::kWaiting);
        CHECK_FALSE(tasks.Running().front()->IsRunning());
        CHECK(f.Rows(L"WHERE status=0") == 1);
    }
    DownloadTaskStore store(f.db, DownloadTable::UploadedFiles, L"operator");
    DownloadTasks tasks(store);
    // The row reads waiting by now, so a restarting list starts waiting tasks too, not only those
    // whose row still says running.
    CHECK(tasks.LoadStored(true) == 1);
    DownloadJob* job = tasks.Running().front().get();
    REQUIRE(testsupport::WaitUntil([&] { return job->status.load() == DownloadJob::kDone && !job->IsRunning(); }));
    CHECK(SawRange(f.standin));
    CHECK(MatchesSource(job->finalPath, size));
}

// The table keeps a task's address in code page 936: a character it lacks was stored as "?",
// and the task taken up after a restart asked for another file.
TEST_CASE("a task whose address code page 936 cannot write asks for the same address after a restart") {
    Fixture f;
    const int size = 200000;
    // The UTF-8 bytes of the two characters, percent-encoded: E5 90 89 for the first and F0 A0 AE
    // B7 for the second, which lies outside the 16-bit range and is the one the code page lacks.
    const std::string sent = "/files/200000/%E5%90%89%F0%A0%AE%B7.mp4";
    const std::string url = f.File(size, WideToAnsi(L"吉𠮷.mp4"), "?stall=50000");
    auto askedFor = [&] {
        std::vector<std::string> targets;
        for (const Json::Value& r : f.standin.Requests()) targets.push_back(r["target"].asString());
        return targets;
    };
    {
        DownloadTaskStore store(f.db, DownloadTable::UploadedFiles, L"operator");
        DownloadTasks tasks(store);
        NewDownload task = Task(url, "odd.mp4");
        // The exact address travels beside url, which has already lost the second character. The
        // requests after the restart are held against this one.
        task.address = f.standin.BaseUrl() + sent + "?stall=50000";
        int asked = 0;
        REQUIRE(tasks.Add(task, 0, f.Folder(&asked)) == 0);
        DownloadJob* job = tasks.Running().front().get();
        REQUIRE(testsupport::WaitUntil([&] { return job->GetPartialFileSize() >= 50000; }));
    }   // cut off by an exit
    f.standin.Release();
    REQUIRE(f.standin.Reset());
    DownloadTaskStore store(f.db, DownloadTable::UploadedFiles, L"operator");
    DownloadTasks tasks(store);
    CHECK(tasks.LoadStored(true) == 1);
    DownloadJob* job = tasks.Running().front().get();
    REQUIRE(testsupport::WaitUntil([&] { return job->status.load() == DownloadJob::kDone && !job->IsRunning(); }));
    CHECK(MatchesSource(job->finalPath, size));
    const std::vector<std::string> targets = askedFor();
    // With no requests at all the loop below would check nothing and the case would pass.
    REQUIRE_FALSE(targets.empty());
    for (const std::string& target : targets) {
        CAPTURE(target);
        CHECK(target == sent + "?stall=50000");
    }
    // Removing the task must take its row in downloadAddress along, or the kept address would
    // outlive the task.
    REQUIRE(tasks.Remove(job, true));
    std::unique_ptr<CSqlStatement> kept(f.db.Statement(L"SELECT count(*) FROM downloadAddress"));
    CHECK((kept->NextRow() ? kept->ColumnInt(0) : -1) == 0);
}

// A failed task came back after a restart reading "等待下载中", its reason gone, and nothing
// started it: it showed a state it was not in.
TEST_CASE("a task that failed comes back failed with its reason, or starts again in a restarting list") {
    Fixture f;
    const std::string refused = f.File(5000, "refused.mp4", "?status=500");
    const CString reason = L"服务器出错：HTTP 500";
    // The task added to a list of its own, which ends once the task failed; the list's timer
    // stores it first when timerRan.
    auto addFailing = [&](bool timerRan) {
        DownloadTaskStore store(f.db, DownloadTable::UploadedFiles, L"operator");
        DownloadTasks tasks(store);
        int asked = 0;
        REQUIRE(tasks.Add(Task(refused, "refused.mp4"), 0, f.Folder(&asked)) == 0);
        DownloadJob* job = tasks.Running().front().get();
        REQUIRE(testsupport::WaitUntil([&] { return job->status.load() == DownloadJob::kFailed && !job->IsRunning(); }));
        if (timerRan) {
            // MoveFinished stores a failed job's state too, although the job does not move to the
            // finished list.
            tasks.MoveFinished();
            CHECK(f.Rows(L"WHERE status=-1") == 1);
        }
    };
    for (bool timerRan : {true, false}) {   // stored by the list's timer, or when the list ends
        CAPTURE(timerRan);
        addFailing(timerRan);
        DownloadTaskStore store(f.db, DownloadTable::UploadedFiles, L"operator");
        DownloadTasks tasks(store);
        CHECK(tasks.LoadStored(false) == 1);
        REQUIRE(tasks.Running().size() == 1);
        DownloadJob* job = tasks.Running().front().get();
        CHECK(job->status.load() == DownloadJob::kFailed);
        CHECK(AnsiToCString(job->FailReason()) == reason);
        CHECK_FALSE(job->IsRunning());
        CHECK(f.Rows(L"WHERE status=-1") == 1);
        // Also clears the way for the next round: the address is the same each time, and a task
        // left behind would make Add report a duplicate.
        REQUIRE(tasks.Remove(job, true));
        CHECK(f.Rows(L"") == 0);
    }
    addFailing(false);
    // A list that restarts its tasks starts it: it reads running, its old reason let go.
    f.standin.Reset();
    // Makes the server hold the request, so the restarted job is still running when it is checked;
    // with another quick answer it could have failed again by then. It is set before LoadStored,
    // which starts the job.
    Json::Value hold;
    hold["kind"] = "hang";
    hold["path"] = "*";
    hold["count"] = -1;
    REQUIRE(f.standin.Fault(hold));
    DownloadTaskStore store(f.db, DownloadTable::UploadedFiles, L"operator");
    DownloadTasks tasks(store);
    CHECK(tasks.LoadStored(true) == 1);
    DownloadJob* job = tasks.Running().front().get();
    CHECK(job->status.load() == DownloadJob::kRunning);
    CHECK(f.Rows(L"WHERE status=1") == 1);
    // The reasons are kept in a table of their own; starting the task again must empty it, or a
    // later load could show a reason that no longer holds.
    std::unique_ptr<CSqlStatement> reasons(f.db.Statement(L"SELECT count(*) FROM downloadFailure"));
    REQUIRE(reasons->NextRow());
    CHECK(reasons->ColumnInt(0) == 0);
    REQUIRE(tasks.Remove(job, true));
    f.standin.Release();
}

TEST_CASE("a closed download list lets go of its partial files before it ends") {
    Fixture f;
    std::string partial;
    {
        DownloadTaskStore store(f.db, DownloadTable::UploadedFiles, L"operator");
        DownloadTasks tasks(store);
        int asked = 0;
        REQUIRE(tasks.Add(Task(f.File(200000, "held.mp4", "?stall=40000"), "held.mp4"), 0, f.Folder(&asked)) == 0);
        DownloadJob* job = tasks.Running().front().get();
        REQUIRE(testsupport::WaitUntil([&] { return job->GetPartialFileSize() >= 40000; }));
        // Copied out because the job ends with its list at the close of this block.
        partial = job->PartialPath();
    }   // the server still holds the transfer open
    // Nothing writes to the partial file any more: the next list's resume can open it.
    platform::OwnedHandle file(::CreateFileW(AnsiToWide(partial.c_str()), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    // The file was opened with share mode 0, which Windows refuses while another handle to it is
    // open. Success therefore shows that the ended list's worker has closed its own.
    CHECK(static_cast<bool>(file));
    file.Reset();
    // Released only after the check above, so the file cannot have been let go merely because the
    // transfer came to its end.
    f.standin.Release();
    CHECK(f.Rows(L"WHERE status=1") == 1);   // still a task cut off by an exit
}

TEST_CASE("deleting a running task with its file removes the partial file once the worker stops") {
    Fixture f;
    DownloadTaskStore store(f.db, DownloadTable::UploadedFiles, L"operator");
    DownloadTasks tasks(store);
    int asked = 0;
    REQUIRE(tasks.Add(Task(f.File(200000, "d.mp4", "?stall=30000"), "d.mp4"), 0, f.Folder(&asked)) == 0);
    DownloadJob* job = tasks.Running().front().get();
    REQUIRE(testsupport::WaitUntil([&] { return job->GetPartialFileSize() >= 30000; }));
    // Taken before Remove, after which job must not be used.
    std::string partial = job->PartialPath();
    CHECK(tasks.Remove(job, true));
    // The task leaves the list and the table at once, while the transfer is still held; only the
    // file has to wait for the worker.
    CHECK(tasks.Running().empty());
    CHECK(f.Rows(L"") == 0);
    f.standin.Release();
    // The worker deletes nothing at a fixed moment the case could know, so the file's
    // disappearance is waited for.
    CHECK(testsupport::WaitUntil([&] { return !Exists(partial); }));
}

TEST_CASE("the tasks of a batch that were there already are told in one notice, a line each") {
    // The names are joined by line breaks with none after the last, and a batch without known
    // tasks gives an empty text.
    struct Row {
        std::vector<std::string> names;
        const wchar_t* text;
    } rows[] = {
        {{}, L""},
        {{"record1.mp4"}, L"record1.mp4 任务已存在"},
        {{"record1.mp4", "record2.mp4", "record3.mp4"},
         L"record1.mp4 任务已存在\nrecord2.mp4 任务已存在\nrecord3.mp4 任务已存在"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.names.size());
        CHECK(ExistingTasksText(row.names) == row.text);
    }
}
