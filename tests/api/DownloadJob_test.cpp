// The download job against the stand-in's file server (/files/<bytes>/<name>).
#include "api/DownloadJob.h"
#include "tests/support/Deadline.h"

#include "api/ApiGlobals.h"
#include "api/ApiLog.h"
#include "api/Receiver.h"
#include "api/httpRequest.h"

#include <string>
#include <vector>

#include "tests/support/Doctest.h"
#include "tests/api/ApiFixture.h"
#include "tests/support/StandIn.h"
#include "tests/support/TempDir.h"
#include "platform/Handles.h"

namespace {

const UINT kDoneMsg = WM_APP + 25;
const DWORD kDeadlineMs = 20000;

// Byte i of every file the stand-in serves.
std::string Content(size_t from, size_t to) {
    const size_t period = 65521;
    std::string out;
    out.reserve(to - from);
    for (size_t i = from; i < to; ++i) {
        size_t k = i % period;
        out.push_back((char)((k * 7919 + (k >> 7) * 31) & 0xFF));
    }
    return out;
}

bool Exists(const std::string& path) {
    return ::GetFileAttributesW(CString(path.c_str())) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadAll(const std::string& path) {
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    platform::OwnedHandle h(
        ::CreateFileW(CString(path.c_str()), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!h) return "<missing>";
    std::string out;
    char buf[65536];
    DWORD got = 0;
    while (::ReadFile(h.Get(), buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
    return out;
}

void WriteAll(const std::string& path, const std::string& data) {
    platform::OwnedHandle h(
        ::CreateFileW(CString(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    REQUIRE(h);
    DWORD done = 0;
    ::WriteFile(h.Get(), data.data(), (DWORD)data.size(), &done, nullptr);
}

// A message-only window that collects what the job posts.
struct Owner {
    HWND hwnd = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ~Owner() { ::DestroyWindow(hwnd); }
    // The wParam of the next end message, -1 when none came in time.
    int WaitEnd() {
        DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < kDeadlineMs) {
            MSG msg;
            while (::PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE))
                if (msg.message == kDoneMsg) return (int)msg.wParam;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        }
        return -1;
    }
};

template <class Pred>
bool WaitFor(Pred done) {
    return testsupport::WaitUntil(done, kDeadlineMs);
}

// The Range headers of the GET requests the server saw for a path.
std::vector<std::string> Ranges(const testsupport::StandIn& server, const std::string& path) {
    std::vector<std::string> out;
    Json::Value all = server.Requests();
    for (const auto& r : all) {
        if (r["method"].asString() != "GET" || r["path"].asString() != path) continue;
        std::string range = "-";
        for (const auto& name : r["headers"].getMemberNames())
            if (name == "Range" || name == "range") range = r["headers"][name].asString();
        out.push_back(range);
    }
    return out;
}

struct Fixture {
    testsupport::StandIn& server = apitest::FreshServer();   // shared; its requests forgotten
    TempDir temp;
    std::string dir = std::string(CStringA(temp.Path())) + "\\";
    Owner owner;
    DownloadJob* job = new DownloadJob;
    Fixture() {
        REQUIRE(server.Running());
        job->owner = owner.hwnd;
        job->message = kDoneMsg;
        job->fileName = "a.mp4";
    }
    ~Fixture() { delete job; }
    void Use(const std::string& file, const std::string& target) {
        job->url = server.BaseUrl() + file;
        job->targetPath = dir + target;
    }
};

}  // namespace

TEST_CASE("download job: a full download lands under the target name and tells the owner") {
    struct Row { const char* file; const wchar_t* target; size_t bytes; };
    const Row rows[] = {
        {"/files/300000/a.mp4", L"a.mp4", 300000},
        {"/files/1/b.bin", L"b.bin", 1},
        {"/files/200000/c.mp4", L"录像.mp4", 200000},    // ANSI (code page 936) target path
    };
    for (const Row& row : rows) {
        CAPTURE(row.file);
        Fixture f;
        f.Use(row.file, std::string(CStringA(row.target)));
        REQUIRE(f.job->Start());
        // Before: Start forgot the owner set before it, and nobody was told.
        CHECK(f.owner.WaitEnd() == 1);
        CHECK(f.job->status == DownloadJob::kDone);
        CHECK(f.job->progress == 100.0);
        CHECK(f.job->totalSize == (int64_t)row.bytes);
        CHECK(!f.job->finishTime.empty());
        CHECK(f.job->finalPath == f.job->targetPath);
        CHECK(ReadAll(f.job->targetPath) == Content(0, row.bytes));
        CHECK_FALSE(Exists(f.job->PartialPath()));
        CHECK(WaitFor([&] { return !f.job->IsRunning(); }));
    }
}

TEST_CASE("download job: the file is asked for in UTF-8 with escapes, as the platform names it") {
    // The 936 bytes of an address went out as they were ("%B6%AB"): another file to the server.
    struct Row {
        const char* name;
        const char* url;        // as the lists keep it (UTF-8 here, made ANSI below)
        const char* address;    // as the platform gave it, or null
        const char* asked;      // the path the server saw
    };
    const Row rows[] = {
        {"ANSI address", "/files/1000/东街 口.mp4", nullptr, "/files/1000/%E4%B8%9C%E8%A1%97%20%E5%8F%A3.mp4"},
        {"the platform's address", "/files/1000/东?.mp4", "/files/1000/%E4%B8%9C%F0%A0%AE%B7.mp4",
         "/files/1000/%E4%B8%9C%F0%A0%AE%B7.mp4"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        Fixture f;
        f.Use("", "d.mp4");
        f.job->url = f.server.BaseUrl() + apitest::Ansi(row.url);
        if (row.address) f.job->address = f.server.BaseUrl() + row.address;
        REQUIRE(f.job->Start());
        REQUIRE(f.owner.WaitEnd() == 1);
        CHECK(ReadAll(f.job->finalPath) == Content(0, 1000));
        Json::Value seen = f.server.Requests();
        REQUIRE(seen.size() >= 2);   // the size query and the transfer
        for (const Json::Value& request : seen)
            CHECK(request["rawPath"].asString() == row.asked);
    }
}

TEST_CASE("download job: a partial file is resumed with a range and appended to") {
    Fixture f;
    f.Use("/files/250000/r.mp4", "r.mp4");
    WriteAll(f.job->PartialPath(), Content(0, 1000));
    REQUIRE(f.job->Start());
    CHECK(f.owner.WaitEnd() == 1);
    CHECK(Ranges(f.server, "/files/250000/r.mp4") == std::vector<std::string>{"bytes=1000-"});
    CHECK(ReadAll(f.job->targetPath) == Content(0, 250000));
}

TEST_CASE("download job: a server that ignores the range makes the job start over cleanly") {
    Fixture f;
    f.Use("/files/250000/n.mp4?norange=1", "n.mp4");
    WriteAll(f.job->PartialPath(), std::string(1000, 'x'));
    REQUIRE(f.job->Start());
    CHECK(f.owner.WaitEnd() == 1);
    CHECK(Ranges(f.server, "/files/250000/n.mp4") == std::vector<std::string>{"bytes=1000-", "-"});
    // The stale bytes of the partial file must not survive in front of the new content.
    CHECK(ReadAll(f.job->targetPath) == Content(0, 250000));
}

TEST_CASE("download job: an error answer is a failure, never a finished file") {
    struct Row { const char* file; int credential; const char* reason; };
    // A 500 to the size query said "服务器没有给出文件大小": the server failed, it gave no size.
    const Row rows[] = {
        {"/files/missing/e.mp4", 0, nullptr},     // before: a failed size query told nobody
        {"/files/5000/e.mp4?status=500", 0, "服务器出错：HTTP 500"},
        {"/files/5000/e.mp4?status=404", 1, "HTTP 404"},   // no size query: the GET itself gets the 404
    };
    for (const Row& row : rows) {
        CAPTURE(row.file);
        Fixture f;
        f.Use(row.file, "e.mp4");
        f.job->useCredential = row.credential;
        f.job->totalSize = row.credential ? 5000 : 0;
        REQUIRE(f.job->Start());
        // Before: the error page was saved as e.mp4 and reported as done.
        CHECK(f.owner.WaitEnd() == 0);
        CHECK(f.job->status == DownloadJob::kFailed);
        CHECK_FALSE(Exists(f.job->targetPath));
        CHECK_FALSE(Exists(f.job->PartialPath()));
        if (row.reason) CHECK(f.job->FailReason() == std::string(AnsiText(row.reason)));
    }
}

TEST_CASE("download job: a redirect is followed only within the file server's address") {
    testsupport::StandIn other;  // records what would reach another port
    REQUIRE(other.Running());
    struct Row { const char* name; bool toOther; int credential; };
    const Row rows[] = {
        {"another port, size query first", true, 0},
        {"another port, no size query (credential)", true, 1},  // the credential must not go there
        {"the same address", false, 0},
    };
    for (const Row& row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        Fixture f;
        other.Reset();
        Json::Value fault;
        fault["kind"] = "redirect";
        fault["path"] = "/files/5000/d.mp4";
        fault["count"] = -1;
        fault["location"] = (row.toOther ? other.BaseUrl() : f.server.BaseUrl()) + "/files/5000/e.mp4";
        REQUIRE(f.server.Fault(fault));
        f.Use("/files/5000/d.mp4", "d.mp4");
        f.job->useCredential = row.credential;
        f.job->totalSize = row.credential ? 5000 : 0;
        REQUIRE(f.job->Start());
        CHECK(f.owner.WaitEnd() == (row.toOther ? 0 : 1));
        CHECK(other.Requests().size() == 0);
        CHECK(Exists(f.job->targetPath) != row.toOther);
        CHECK(WaitFor([&] { return !f.job->IsRunning(); }));
    }
}

TEST_CASE("download job: a stop keeps the partial file and the next start resumes") {
    Fixture f;
    f.Use("/files/300000/s.mp4?stall=100000", "s.mp4");
    REQUIRE(f.job->Start());
    REQUIRE(WaitFor([&] { return f.job->GetPartialFileSize() == 100000; }));
    f.job->stopped = true;
    CHECK(f.owner.WaitEnd() == 0);
    CHECK(f.job->status == DownloadJob::kWaiting);
    CHECK(f.job->GetPartialFileSize() == 100000);
    CHECK_FALSE(Exists(f.job->targetPath));

    REQUIRE(f.job->Start());
    CHECK(f.owner.WaitEnd() == 1);
    CHECK(Ranges(f.server, "/files/300000/s.mp4") == std::vector<std::string>{"-", "bytes=100000-"});
    CHECK(ReadAll(f.job->targetPath) == Content(0, 300000));
}

TEST_CASE("download job: a start right after a stop runs the job again") {
    Fixture f;
    f.Use("/files/300000/g.mp4?stall=100000", "g.mp4");
    // A start that clears the stop before the transfer saw it lets the stalled transfer go on
    // until the stall limit; the job then runs once more.
    f.job->stallTimeoutSec = 2;
    REQUIRE(f.job->Start());
    REQUIRE(WaitFor([&] { return f.job->GetPartialFileSize() == 100000; }));
    f.job->stopped = true;
    REQUIRE(f.job->Start());                    // the thread may still be winding the stop down
    int end = f.owner.WaitEnd();
    if (end == 0) end = f.owner.WaitEnd();      // the stop ended before the start came
    CHECK(end == 1);
    CHECK(ReadAll(f.job->targetPath) == Content(0, 300000));
}

TEST_CASE("download job: a taken target name gets a counter before the extension") {
    Fixture f;
    f.Use("/files/3000/a.mp4", "a.mp4");
    WriteAll(f.dir + "a.mp4", "mine");
    WriteAll(f.dir + "a(1).mp4", "mine too");
    REQUIRE(f.job->Start());
    CHECK(f.owner.WaitEnd() == 1);
    // Before: the file went to a.mp4(1), a name without its extension.
    CHECK(f.job->finalPath == f.dir + "a(2).mp4");
    CHECK(ReadAll(f.dir + "a(2).mp4") == Content(0, 3000));
    CHECK(ReadAll(f.dir + "a.mp4") == "mine");
}

TEST_CASE("download job: cancel with delete removes the files and frees the job") {
    SUBCASE("while running: the thread frees the job") {
        Fixture f;
        f.Use("/files/300000/c.mp4?stall=50000", "c.mp4");
        std::string partial = f.job->PartialPath();
        REQUIRE(f.job->Start());
        REQUIRE(WaitFor([&] { return f.job->GetPartialFileSize() == 50000; }));
        REQUIRE(f.job->Cancel(true));
        f.job = nullptr;                        // the job's thread owns it now
        CHECK(f.owner.WaitEnd() == 0);
        CHECK_FALSE(Exists(partial));
    }
    SUBCASE("when finished: the caller frees the job") {
        Fixture f;
        f.Use("/files/3000/d.mp4", "d.mp4");
        REQUIRE(f.job->Start());
        REQUIRE(f.owner.WaitEnd() == 1);
        REQUIRE(WaitFor([&] { return !f.job->IsRunning(); }));
        REQUIRE(Exists(f.job->targetPath));
        CHECK_FALSE(f.job->Cancel(true));
        CHECK_FALSE(Exists(f.job->targetPath));
        CHECK_FALSE(f.job->Start());            // a cancelled job stays ended
    }
}

TEST_CASE("download job: a stalled server is abandoned") {
    struct Row { const char* file; int64_t partial; };
    const Row rows[] = {
        {"/files/300000/t.mp4?stall=5000", 5000},    // body stops after 5000 bytes
        {"/files/300000/h.mp4?headstall=1", -1},     // the size query never answers
    };
    for (const Row& row : rows) {
        CAPTURE(row.file);
        Fixture f;
        f.Use(row.file, "t.mp4");
        f.job->stallTimeoutSec = 2;
        REQUIRE(f.job->Start());
        // Before: the job's thread waited for ever and the owner was never told.
        CHECK(f.owner.WaitEnd() == 0);
        CHECK(f.job->status == DownloadJob::kFailed);
        CHECK(f.job->GetPartialFileSize() == row.partial);
        f.server.Release();
    }
}

TEST_CASE("download job: the credential form skips the size query and sends the credential") {
    SUBCASE("no size given: fails at once") {
        Fixture f;
        f.Use("/files/3000/k.mp4?auth=1", "k.mp4");
        f.job->useCredential = 1;
        REQUIRE(f.job->Start());
        CHECK(f.owner.WaitEnd() == 0);
        CHECK(f.job->status == DownloadJob::kFailed);
        CHECK(f.server.Requests().size() == 0);
    }
    SUBCASE("size given: downloads") {
        Fixture f;
        f.Use("/files/3000/k.mp4?auth=1", "k.mp4");
        f.job->useCredential = 1;
        f.job->totalSize = 3000;
        REQUIRE(f.job->Start());
        CHECK(f.owner.WaitEnd() == 1);
        CHECK(ReadAll(f.job->targetPath) == Content(0, 3000));
    }
}

// After a forced logout the download went on until the process ended, and calls kept going out.
TEST_CASE("download job: when the platform ends the session the transfer stops as paused and nothing goes out") {
    Fixture f;
    f.Use("/files/300000/e.mp4?stall=100000", "e.mp4");
    REQUIRE(f.job->Start());
    REQUIRE(WaitFor([&] { return f.job->GetPartialFileSize() == 100000; }));
    const size_t before = f.server.Requests().size();
    EndPlatformTraffic();
    CHECK(f.owner.WaitEnd() == 0);
    CHECK(f.job->status == DownloadJob::kWaiting);   // kept for the next login
    CHECK(f.job->GetPartialFileSize() == 100000);
    // A start, a synchronous and a queued call reach nobody.
    CHECK(f.job->Start());
    CHECK(f.owner.WaitEnd() == 0);
    for (int mode : {2, 0}) {
        Receiver beat;
        SendRequest(mode, apitest::HeartBeat(42), &beat, 1);
        if (mode == 0) CHECK(WaitFor([&] { return !beat.IsBusy(); }));
        CHECK(beat.Result().code == "-1");
    }
    ResumePlatformTraffic();
    CHECK(f.server.Requests().size() == before);
}
