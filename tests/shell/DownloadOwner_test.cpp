// The owner of a table's download tasks apart from any window: stored tasks read and restarted
// once however many views show them, views told of changes until they forget, and an owner that
// ends stores what finished and lets go of its partial files. Against the stand-in's files.
#include "shell/DownloadOwner.h"

#include <memory>
#include <string>

#include "common/TextConvert.h"
#include "platform/Handles.h"
#include "shell/LocalDatabase.h"
#include "sqlite/CDbSQLite.h"
#include "sqlite/CSqlStatement.h"
#include "tests/support/Deadline.h"
#include "tests/support/Doctest.h"
#include "tests/support/StandIn.h"
#include "tests/support/TempDir.h"

namespace {

struct OwnerFixture {
    testsupport::StandIn standin;
    TempDir dir;
    CString database;
    OwnerFixture() : database(dir.File(L"lumaris.db")) {
        REQUIRE(standin.Running());
        CDbSQLite db;
        REQUIRE(db.Open(database));
        REQUIRE(LocalDatabase(db).CreateTables());
    }
    std::string File(int bytes, const std::string& name, const std::string& query = "") const {
        return standin.BaseUrl() + "/files/" + std::to_string(bytes) + "/" + name + query;
    }
    // A recording download cut off by an exit: its row still says it runs.
    void StoreUnfinished(const std::string& url, const char* name) {
        CDbSQLite db;
        REQUIRE(db.Open(database));
        DownloadTaskStore store(db, DownloadTable::Recordings, L"operator");
        DownloadJob job;
        job.url = url;
        job.targetPath = std::string(WideToAnsi(dir.File(AnsiToCString(name))));
        job.status = DownloadJob::kRunning;
        job.createTime = "2026-12-13 08:00:00";
        job.playStartTime = "2026-12-13 07:00:00";
        job.playEndTime = "2026-12-13 07:10:00";
        job.deviceNum = "34020000001320000001";
        REQUIRE(store.Insert(job));
    }
    int Gets(const std::string& path) const {
        int n = 0;
        for (const Json::Value& r : standin.Requests())
            n += r["method"].asString() == "GET" && r["path"].asString() == path;
        return n;
    }
    int Rows(const wchar_t* where) const {
        CDbSQLite db;
        if (!db.Open(database)) return -1;
        std::unique_ptr<CSqlStatement> s(db.Statement(CString(L"SELECT count(*) FROM downloadList ") + where));
        return s->NextRow() ? s->ColumnInt(0) : -1;
    }
    DownloadTasks::FolderChoice Folder() const {
        CString folder = dir.Path();
        return [folder](CString& out) {
            out = folder;
            return true;
        };
    }
};

NewDownload Recording(const std::string& url, const std::string& name) {
    NewDownload task;
    task.url = url;
    task.name = name;
    task.fileType = "mp4";
    task.playStartTime = "2026-12-13 09:00:00";
    task.playEndTime = "2026-12-13 09:05:00";
    task.deviceNum = "34020000001320000001";
    return task;
}

}  // namespace

TEST_CASE("a stored download restarts once however many views show it, and runs on when they close") {
    OwnerFixture f;
    f.StoreUnfinished(f.File(200000, "stored.mp4", "?stall=40000"), "stored.mp4");
    DownloadOwner owner(DownloadTable::Recordings, f.database, L"operator", true);
    int first = 0, second = 0;
    int firstView = owner.Listen([&] { ++first; });
    owner.Listen([&] { ++second; });
    // Two views open over the one owner: the table is read once, the download starts once.
    DownloadTasks* tasks = owner.Tasks();
    REQUIRE(tasks);
    CHECK(owner.Tasks() == tasks);
    REQUIRE(tasks->Running().size() == 1);
    DownloadJob* job = tasks->Running().front().get();
    REQUIRE(testsupport::WaitUntil([&] { return job->GetPartialFileSize() >= 40000; }));
    CHECK(f.Gets("/files/200000/stored.mp4") == 1);
    // The first view closes: the job runs on and only the view still open hears of changes.
    owner.Forget(firstView);
    CHECK(job->IsRunning());
    REQUIRE(owner.Add(Recording(f.File(1000, "added.mp4"), "added.mp4"), 7, f.Folder()) == DownloadTasks::kAdded);
    CHECK(first == 0);
    CHECK(second == 1);
    // A batch's second row of a known address is a duplicate and changes nothing.
    CHECK(owner.Add(Recording(f.File(1000, "added.mp4"), "added.mp4"), 7, f.Folder()) == DownloadTasks::kDuplicate);
    CHECK(second == 1);
    REQUIRE(testsupport::WaitUntil([&] { return !owner.MoveFinished().empty(); }));
    CHECK(second == 2);
    CHECK(f.Gets("/files/200000/stored.mp4") == 1);
    f.standin.Release();
}

TEST_CASE("an owner that ends stores what finished and lets go of its partial files") {
    OwnerFixture f;
    std::string partial;
    {
        DownloadOwner owner(DownloadTable::Recordings, f.database, L"operator", true);
        REQUIRE(owner.Add(Recording(f.File(1000, "done.mp4"), "done.mp4"), 0, f.Folder()) == DownloadTasks::kAdded);
        REQUIRE(owner.Add(Recording(f.File(200000, "held.mp4", "?stall=40000"), "held.mp4"), 0, f.Folder()) ==
                DownloadTasks::kAdded);
        DownloadTasks* tasks = owner.Tasks();
        DownloadJob* done = tasks->Running()[0].get();
        DownloadJob* held = tasks->Running()[1].get();
        REQUIRE(testsupport::WaitUntil([&] { return done->status.load() == DownloadJob::kDone && !done->IsRunning(); }));
        REQUIRE(testsupport::WaitUntil([&] { return held->GetPartialFileSize() >= 40000; }));
        partial = held->PartialPath();
    }   // the session ends while the server still holds the transfer open
    // The finished one is stored as such (the next start does not fetch it again); nothing
    // writes to the partial file any more, so the next session's resume can open it.
    CHECK(f.Rows(L"WHERE status=2 AND ratio=100") == 1);
    CHECK(f.Rows(L"WHERE status=1") == 1);
    platform::OwnedHandle file(::CreateFileW(AnsiToWide(partial.c_str()), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    CHECK(static_cast<bool>(file));
    f.standin.Release();
}
