/*
 * Runs one transfer task at a time against an upload host and compares three views of the try:
 * what Upload() returns, what it leaves in the task's fields, and what the host recorded under the
 * key in the address. Answers are scripted by key before the upload starts, and the record is read
 * back afterwards. Other cases cover uploads that must not reach the host at all, and the name cut
 * from an address.
 */
#include "uploader/CTransferTask.h"

#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"
#include "tests/uploader/TestFiles.h"
#include "tests/uploader/UploadHost.h"

namespace {

UploadTiming QuickTiming() {
    return ParseUploadTiming("0,0,5,2");  // a stall of 2 s fails an attempt
}

}  // namespace

TEST_CASE("an upload succeeds only when an http server answers 2xx") {
    UploadHost host;
    REQUIRE(host.Running());
    TempDir dir;
    // The text holds a line break and a line that begins with two dashes, as a multipart boundary
    // does, so a body cut or altered there shows up in the size and CRC checks.
    const std::string content = "录像数据 0123456789\r\n--not-a-boundary\r\n";
    struct Row { const char* answer; bool sent; };
    const Row rows[] = {
        {"200", true},
        {"201", true},
        {"302", false},  // a redirect stored nothing, yet counted as sent and the file was deleted
        {"404", false},
        {"500", false},
        {"stall", false},
    };
    int n = 0;
    for (const Row& row : rows) {
        CAPTURE(row.answer);
        // Each row gets a key of its own, answer1 to answer6, so the record read back holds that
        // row's request alone.
        std::string key = "answer" + std::to_string(++n);
        REQUIRE(host.Script(key, {row.answer}));
        CTransferTask task;
        task.localPath = dir.File(L"通道一 录像.mp4");
        REQUIRE(WriteTestFile(task.localPath, content));
        task.url = host.UploadUrl(key);
        task.formFileName = Utf8Of(L"通道一 录像.mp4");
        task.timing = QuickTiming();
        CHECK(task.Upload() == row.sent);
        CHECK(task.status == (row.sent ? 2 : 1));
        CHECK(FileExists(task.localPath));  // deleting is the agent's business, never the task's
        Json::Value received = host.Received(key);
        // One request for every row, the failed ones included: Upload() makes a single attempt,
        // and repeating it is left to the caller.
        REQUIRE(received.size() == 1);
        if (std::string(row.answer) != "stall") {
            REQUIRE(received[0]["parts"].size() == 1);
            const Json::Value& part = received[0]["parts"][0];
            CHECK(part["name"].asString() == "file");
            // The part used to be announced with an empty file name.
            CHECK(part["filename"].asString() == Utf8Of(L"通道一 录像.mp4"));
            CHECK(part["size"].asUInt64() == content.size());
            CHECK(part["crc32"].asUInt() == Crc32(content));
            CHECK(received[0]["complete"].asBool());
        }
    }
}

TEST_CASE("nothing is sent for a missing or empty file or to an address that cannot store it") {
    UploadHost host;
    REQUIRE(host.Running());
    TempDir dir;
    REQUIRE(WriteTestFile(dir.File(L"full.mp4"), "data"));
    REQUIRE(WriteTestFile(dir.File(L"empty.mp4"), ""));
    // size is what the task must report: -1 for a file that is not there, 0 for an empty one, 4
    // for the bytes of "data", even where the address is refused.
    struct Row { const wchar_t* file; std::string url; long long size; };
    const Row rows[] = {
        {L"missing.mp4", host.UploadUrl("never"), -1},
        {L"empty.mp4", host.UploadUrl("never"), 0},
        // A file:// address "succeeded" by copying the file locally, and the agent deleted it.
        {L"full.mp4", "file://" + dir.UnixPath() + "/copy.mp4", 4},
        {L"full.mp4", "ftp://127.0.0.1:1/upload", 4},
        {L"full.mp4", "", 4},
    };
    for (const Row& row : rows) {
        CAPTURE(row.url);
        CTransferTask task;
        task.localPath = dir.File(row.file);
        task.url = row.url;
        task.timing = QuickTiming();
        CHECK_FALSE(task.Upload());
        CHECK(task.fileSize == row.size);
        CHECK(task.LocalFileSize() == row.size);
    }
    CHECK_FALSE(FileExists(dir.File(L"copy.mp4")));
    CHECK(host.Received("never").size() == 0);
}

TEST_CASE("a slow but moving upload is not cut off by the stall time-out") {
    UploadHost host;
    REQUIRE(host.Running());
    TempDir dir;
    // A fixed 250 s limit on the whole transfer failed every large recording on a slow line.
    unsigned crc = 0;
    CTransferTask task;
    task.localPath = dir.File(L"slow.mp4");
    REQUIRE(WriteLargeTestFile(task.localPath, 48ll << 20, crc));
    // Spread over about 5 s, the transfer outlasts the 2 s stall limit, so it passes only if that
    // limit measures time without progress and not the total time.
    REQUIRE(host.Script("slow", {"slow:5"}));
    task.url = host.UploadUrl("slow");
    task.timing = QuickTiming();
    CHECK(task.Upload());
    Json::Value received = host.Received("slow");
    REQUIRE(received.size() == 1);
    CHECK(received[0]["parts"][0]["crc32"].asUInt() == crc);
}

TEST_CASE("the name after the last slash of an address") {
    struct Row { const char* url; const char* name; };
    // Without a slash the whole text is the name; with a trailing slash the name is empty.
    const Row rows[] = {
        {"http://h/a/b/c.mp4", "c.mp4"}, {"c.mp4", "c.mp4"}, {"http://h/dir/", ""}, {"", ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.url);
        CHECK(GetFileNameFromUrl(row.url) == row.name);
    }
}
