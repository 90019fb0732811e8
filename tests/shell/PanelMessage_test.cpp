/*
 * Tests the life of a panel record: taken from the pool, sent or queued to a window, handled and
 * given back. The pool is shared by the whole program, so the cases compare InUse before and after
 * a step, and several expect it to end at 0, which holds only if earlier cases gave back what they
 * took. Where the dispatcher is started, callbacks run on its own thread while the test thread
 * owns the window, so those cases wait on events or poll instead of reading results straight away.
 */
#include "tests/support/Doctest.h"

#include <atomic>
#include <stdexcept>
#include <vector>

#include "platform/Handles.h"
#include "shell/PanelIds.h"
#include "shell/PanelMessage.h"
#include "tests/shell/FrameWait.h"
#include "tests/shell/PanelTestWindow.h"

namespace {

// Takes every free record; the caller gives them back.
std::vector<PanelMessage*> TakeAll() {
    std::vector<PanelMessage*> taken;
    while (PanelMessage* r = PanelMessagePool::Take())
        taken.push_back(r);
    return taken;
}

void ReleaseAll(const std::vector<PanelMessage*>& records) {
    for (PanelMessage* r : records)
        PanelMessagePool::Release(r);
}

}  // namespace

TEST_CASE("panel message pool: 1024 takes, then none; a release gives back that record") {
    PanelMessagePool::Init();
    int before = PanelMessagePool::InUse();
    std::vector<PanelMessage*> taken = TakeAll();
    // Records already out count too: with 3 in use, TakeAll gets 1021 and the sum is still 1024.
    CHECK(taken.size() + before == PanelMessagePool::kRecords);
    CHECK(PanelMessagePool::InUse() == PanelMessagePool::kRecords);
    CHECK(PanelMessagePool::Take() == nullptr);
    CHECK(MakePanelMessage(MSG_SPYL_BASE + 1, 0) == nullptr);

    // Releasing one record from a full pool leaves it as the only free one, so the next Take must
    // return it. It is held again afterwards, so taken still lists each record this case holds
    // once and ReleaseAll can give them all back.
    PanelMessage* middle = taken[taken.size() / 2];
    PanelMessagePool::Release(middle);
    CHECK(PanelMessagePool::Take() == middle);
    ReleaseAll(taken);
    CHECK(PanelMessagePool::InUse() == before);
}

TEST_CASE("panel message pool: pointers that are not records change nothing") {
    PanelMessage* record = PanelMessagePool::Take();
    REQUIRE(record);
    int inUse = PanelMessagePool::InUse();
    PanelMessage outside{};
    struct Case { const char* name; PanelMessage* pointer; };
    // Each bad pointer is wrong in a different way: no address, a wrong offset within a record, a
    // real record on the stack, and an address beyond the pool. Adding twice kRecords passes the
    // end even if record is the first one.
    const Case cases[] = {
        {"null", nullptr},
        {"into the middle of a record", reinterpret_cast<PanelMessage*>(reinterpret_cast<char*>(record) + 8)},
        {"a record outside the pool", &outside},
        {"past the end of the pool", record + PanelMessagePool::kRecords * 2},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        PanelMessagePool::Release(c.pointer);
        CHECK(PanelMessagePool::InUse() == inUse);
        CHECK(record->free == 0);
    }
    PanelMessagePool::Release(record);
    PanelMessagePool::Release(record);     // twice: harmless
    CHECK(PanelMessagePool::InUse() == inUse - 1);
}

TEST_CASE("panel record edge: each record handled goes back once, kept ones only by their keeper") {
    enum class Handler { Returns, Throws, Keeps };
    struct Row {
        const char* name;
        UINT offset;          // message - base
        bool poolRecord;
        Handler handler;
        bool handled;
        LRESULT result;
        bool backInPool;
    };
    const Row rows[] = {
        {"a command in range", 7, true, Handler::Returns, true, 7, true},
        {"the last code of the range", 9, true, Handler::Returns, true, 9, true},
        {"a throwing handler answers -1", 3, true, Handler::Throws, true, -1, true},
        {"a kept record stays out", 2, true, Handler::Keeps, true, 2, false},
        {"beyond the range", 10, true, Handler::Returns, false, 0, false},
        {"a pointer that is no record", 1, false, Handler::Returns, false, 0, false},
    };
    PanelMessagePool::Init();
    const HWND panel = reinterpret_cast<HWND>(0x1234);
    // Ten codes from the base: offset 9 is the last accepted and offset 10 is refused.
    const PanelRecordRange range{MSG_JBGL_BASE, 10};
    for (const Row& row : rows) {
        CAPTURE(row.name);
        PanelMessage stray = {};
        PanelMessage* record = row.poolRecord ? MakePanelMessage(MSG_JBGL_BASE + row.offset, 0) : &stray;
        REQUIRE(record);
        int inUse = PanelMessagePool::InUse();
        PanelMessage* kept = nullptr;
        int calls = 0;
        LRESULT result = 0;
        bool handled = HandlePanelRecord(MSG_JBGL_BASE + row.offset, reinterpret_cast<WPARAM>(record), range,
                                         panel, result, [&](int code, PanelRecord& r) -> LRESULT {
            ++calls;
            CHECK(r->target == panel);
            if (row.handler == Handler::Throws) throw std::runtime_error("bad payload");
            // Keep hands the record to the handler's side, which must now release it;
            // HandlePanelRecord leaves it out of the pool.
            if (row.handler == Handler::Keeps) kept = r.Keep();
            return code;
        });
        CHECK(handled == row.handled);
        CHECK(calls == (row.handled ? 1 : 0));
        CHECK(result == row.result);
        if (!row.poolRecord) continue;
        CHECK(PanelMessagePool::InUse() == (row.backInPool ? inUse - 1 : inUse));
        // For a record already back this is a second release, which the pool ignores; for a kept
        // or refused one it is the first. Either way one record fewer is in use than before the
        // call.
        PanelMessagePool::Release(kept ? kept : record);   // the keeper's (or the test's) release
        CHECK(PanelMessagePool::InUse() == inUse - 1);
    }
}

TEST_CASE("panel dispatcher: an empty pool makes Send answer -1 without reaching the panel") {
    PanelTestWindow panel;
    PanelMessageDispatcher dispatcher;
    dispatcher.SetPanelWindow(panel.Hwnd());
    // With every record taken, Send and SendPlain cannot get one to carry the command, so they
    // fail before the window sees a message.
    std::vector<PanelMessage*> taken = TakeAll();
    CHECK(dispatcher.Send(MSG_SPYL_BASE + CMD_WATCH_PLAY, 0, 0, nullptr) == -1);
    CHECK(dispatcher.SendPlain(MSG_SPYL_BASE + CMD_WATCH_PLAY, 7, 0) == -1);
    CHECK(panel.Received().empty());
    ReleaseAll(taken);

    CHECK(dispatcher.Send(MSG_SPYL_BASE + CMD_WATCH_PLAY, 9, 3, nullptr) == PanelTestWindow::kAnswer);
    REQUIRE(panel.Received().size() == 1);
    CHECK(panel.Received()[0].message == MSG_SPYL_BASE + CMD_WATCH_PLAY);
    CHECK(panel.Received()[0].payload == 9);
    CHECK(panel.Received()[0].param == 3);
    CHECK(PanelMessagePool::InUse() == 0);   // the test panel releases what it gets
}

TEST_CASE("panel dispatcher: a queued record without callback returns to the pool") {
    PanelMessageDispatcher dispatcher;
    REQUIRE(dispatcher.Start());
    PanelMessage* record = MakePanelMessage(MSG_LXHF_BASE + 1, 0);
    REQUIRE(record);
    int inUse = PanelMessagePool::InUse();
    dispatcher.Queue(record, nullptr, nullptr);
    CHECK(frametest::WaitUntil([&] { return PanelMessagePool::InUse() == inUse - 1; }));
    CHECK(record->free == 1);
    CHECK(dispatcher.Stop());
}

namespace {

std::vector<UINT_PTR> g_handled;
std::atomic<bool> g_holdFirst{false};
platform::OwnedHandle g_firstRunning;

// Logs payloads in the order they are handled. Payload 0 marks the first record of the burst,
// which reports that it is running and then blocks; the callback owns its record and has to
// release it.
void Record(PanelMessage* record) {
    if (record->payload == 0) {
        ::SetEvent(g_firstRunning.Get());
        while (g_holdFirst) ::Sleep(1);   // holds the thread while the test queues the burst
    }
    g_handled.push_back(record->payload);
    PanelMessagePool::Release(record);
}

}  // namespace

TEST_CASE("panel dispatcher: a burst of 100 records is handled in order on one wake-up") {
    // The first build ran one record per wake-up: a burst waited up to a second per record.
    g_handled.clear();
    // Set before the first record is queued, or Record could run through without holding the
    // thread.
    g_holdFirst = true;
    g_firstRunning.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    PanelMessageDispatcher dispatcher;
    REQUIRE(dispatcher.Start());
    dispatcher.Queue(MakePanelMessage(1, 0), nullptr, Record);
    // Once the first record is known to be running, the other 99 pile up behind it, which makes
    // the count of wake-ups exact: 1 record, then 99.
    REQUIRE(::WaitForSingleObject(g_firstRunning.Get(), testsupport::kDeadlineMs) == WAIT_OBJECT_0);
    for (UINT_PTR i = 1; i < 100; ++i)
        dispatcher.Queue(MakePanelMessage(1, i), nullptr, Record);
    g_holdFirst = false;
    REQUIRE(frametest::WaitUntil([&] { return g_handled.size() == 100; }));
    for (UINT_PTR i = 0; i < 100; ++i) {
        CAPTURE(i);
        CHECK(g_handled[i] == i);
    }
    CHECK(dispatcher.BusyWakeups() == 2);   // the first record, then the whole rest at once
    CHECK(dispatcher.Stop());
    // Closed only after Stop, when no callback can signal it any more.
    g_firstRunning.Reset();
    CHECK(PanelMessagePool::InUse() == 0);
}

namespace {

platform::OwnedHandle g_sending;

void SignalThenForward(PanelMessage* record) {
    ::SetEvent(g_sending.Get());
    ForwardPanelMessage(record);   // blocks until the UI thread dispatches
}

}  // namespace

TEST_CASE("panel dispatcher: stop joins while a callback sends to a window of this thread") {
    // Stopping used to leave the thread to notice a flag after its panel was gone; a join that
    // does not pump would deadlock with a callback sending to the panel.
    g_sending.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    PanelTestWindow panel;
    PanelMessageDispatcher dispatcher;
    REQUIRE(dispatcher.Start());
    PanelMessage* record = MakePanelMessage(MSG_SPYL_BASE + 3, 5);
    REQUIRE(record);
    record->target = panel.Hwnd();
    dispatcher.Queue(record, panel.Hwnd(), SignalThenForward);
    // This wait does not dispatch messages, so the forward to the panel cannot finish before Stop,
    // and Stop has to pump to let it through.
    REQUIRE(::WaitForSingleObject(g_sending.Get(), testsupport::kDeadlineMs) == WAIT_OBJECT_0);
    CHECK(dispatcher.Stop());
    CHECK(!dispatcher.IsRunning());
    REQUIRE(panel.Received().size() == 1);
    // ForwardPanelMessage sends its own message number, not the one stored in the record.
    CHECK(panel.Received()[0].message == MSG_POOL_CALLBACK);
    CHECK(PanelMessagePool::InUse() == 0);
    g_sending.Reset();
}

TEST_CASE("panel dispatcher: the window callback sends to the queued window, a gone target frees") {
    PanelTestWindow panel;
    PanelMessageDispatcher dispatcher;
    REQUIRE(dispatcher.Start());
    PanelMessage* record = MakePanelMessage(MSG_SPYL_BASE + 3, 11);
    dispatcher.Queue(record, panel.Hwnd(), ForwardPanelMessageToWindow);
    // The panel belongs to this thread, so its message arrives only if WaitUntil pumps while it
    // polls.
    CHECK(frametest::WaitUntil([&] { return panel.Received().size() == 1; }));
    CHECK(panel.Received()[0].message == MSG_POOL_CALLBACK_WND);
    CHECK(panel.Received()[0].payload == 11);

    PanelMessage* orphan = MakePanelMessage(MSG_SPYL_BASE + 3, 12);
    // Read before Destroy, which clears the panel's handle.
    HWND gone = panel.Hwnd();
    panel.Destroy();
    orphan->target = gone;
    dispatcher.Queue(orphan, nullptr, ForwardPanelMessage);
    // No window is left to release the record, so the count reaches 0 only if the sending side
    // gives it back.
    CHECK(frametest::WaitUntil([] { return PanelMessagePool::InUse() == 0; }));
    CHECK(dispatcher.Stop());
}
