/*
 * Checks the receivers that carry a request's outcome: result codes, ownership of the entity and
 * items, the bounded text, and the two waiting styles. Record counts its live objects in
 * g_records, which is how the cases see whether something was freed. Tests that use the counter
 * set it to 0 first.
 */
#include "tests/support/Doctest.h"

#include "api/Receiver.h"
#include "platform/Thread.h"
#include "tests/api/ApiFixture.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<int> g_records{0};

struct Record {
    Record() { ++g_records; }
    ~Record() { --g_records; }
};

}  // namespace

TEST_CASE("receiver result codes") {
    Receiver fresh;
    CHECK(fresh.Result().code == "0");
    CHECK(fresh.Result().subCode == "unknown");
    CHECK(fresh.Result().msg == apitest::Ansi("未知错误"));
    CHECK_FALSE(fresh.IsSuccess());
    CHECK(fresh.IsConnected());
    // Reset empties the codes instead of restoring the initial "0" and "unknown". An empty code is
    // no success but still counts as connected.
    fresh.Reset();
    CHECK(fresh.Result().code.empty());
    CHECK(fresh.Result().msg.empty());
    CHECK(fresh.Result().subMsg.empty());
    CHECK_FALSE(fresh.IsSuccess());
    CHECK(fresh.IsConnected());

    struct Row {
        const char* code;
        bool success;
        bool connected;
    };
    // Success needs exactly "1", so "10" and "1 " fail. Of these codes only "-11" and "-12" mean
    // no connection; "-1" is a failure with the connection up.
    const Row rows[] = {{"1", true, true},   {"10", false, true},  {"1 ", false, true},
                        {"-1", false, true}, {"-11", false, false}, {"-12", false, false}};
    for (const Row& row : rows) {
        CAPTURE(row.code);
        Receiver r;
        r.Result().SetCode(row.code);
        CHECK(r.IsSuccess() == row.success);
        CHECK(r.IsConnected() == row.connected);
    }
}

TEST_CASE("entity and items are freed with their own type") {
    // Freed through void*, the records' destructors never ran.
    g_records = 0;
    {
        Receiver r;
        r.SetEntity(new Record);
        r.AddItem(new Record);
        r.AddItem(new Record);
        CHECK(g_records == 3);
        CHECK(r.Entity<Record>() != nullptr);
        CHECK(r.Entity<int>() == nullptr);  // asked as another type: nothing
        CHECK(r.ItemsOf<Record>().size() == 2);
        // Taken before Reset, which empties the receiver's list without deleting the items.
        // Whoever holds these pointers must delete them.
        std::vector<Record*> items = r.ItemsOf<Record>();
        r.Reset();
        CHECK(g_records == 2);  // Reset frees the entity; the items stay with whoever took them
        CHECK(r.ItemCount() == 0);
        for (Record* item : items)
            delete item;
        r.SetEntity(new Record);
        r.AddItem(new Record);
        r.ReleaseAll();
        CHECK(g_records == 0);
    }
}

TEST_CASE("copy shares results, move hands them over") {
    g_records = 0;
    Receiver source, target;
    source.SetEntity(new Record);
    source.AddItem(new Record);
    source.SetText("rtsp://127.0.0.1/1");
    source.Result().SetCode("1");
    // The data goes from source into the argument, despite the name, and MoveFrom below works the
    // same way. The pointers are shared, not cloned, so only one of the receivers may release
    // them.
    source.CopyFrom(&target);
    CHECK(target.GetEntity() == source.GetEntity());
    CHECK(target.ItemCount() == 1);
    CHECK(std::string(target.GetText()) == "rtsp://127.0.0.1/1");
    CHECK(target.IsSuccess());

    Receiver moved;
    source.MoveFrom(&moved);
    CHECK(source.GetEntity() == nullptr);
    CHECK(source.ItemCount() == 0);
    CHECK(moved.ItemCount() == 1);
    moved.ReleaseAll();
    CHECK(g_records == 0);
}

TEST_CASE("the result text refuses what does not fit instead of overrunning") {
    // The 1,024-byte text was copied without a bound.
    Receiver r;
    // 1,023 characters and the closing zero fill the 1,024 bytes exactly. One more is refused, and
    // the earlier text is cleared rather than kept or cut short.
    std::string fits(1023, 'a'), tooLong(1024, 'b');
    CHECK(r.SetText(fits.c_str()));
    CHECK(std::string(r.GetText()) == fits);
    CHECK_FALSE(r.SetText(tooLong.c_str()));
    CHECK(std::string(r.GetText()).empty());
}

TEST_CASE("a synchronous wait returns only after Notify and keeps a quit message") {
    // The wait swallowed WM_QUIT, so the message loop never ended.
    SyncReceiver r;
    ::PostQuitMessage(3);
    auto notifier = platform::StartThread([&r] { r.Notify(0); });
    REQUIRE(notifier);
    CHECK(r.Wait(5) == 1);
    // The thread uses r by reference, so it must have ended before r goes out of scope.
    CHECK(platform::JoinThread(notifier, 10000));
    MSG msg;
    REQUIRE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    CHECK(msg.wParam == 3);
}

TEST_CASE("an asynchronous receiver without a window frees itself and its results") {
    g_records = 0;
    auto* r = new AnsyncReceiver(nullptr, WM_USER + 1);
    r->SetEntity(new Record);
    r->AddItem(new Record);
    CHECK(r->Wait(-1) == 0);
    // With no window to pass the receiver to, Notify deletes it. Nothing may touch r after this
    // line.
    r->Notify(0);
    CHECK(g_records == 0);
}
