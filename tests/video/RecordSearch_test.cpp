#include "video/RecordSearch.h"

#include "api/Receiver.h"

#include <ctime>

#include "tests/support/Doctest.h"

TEST_CASE("one search at a time, and the gate comes back after a refusal or a failure") {
    SearchGate gate;
    REQUIRE(gate.TryTake());
    CHECK_FALSE(gate.TryTake());        // a second search while one runs: "禁止频繁操作"
    gate.GiveBack();                    // the first one failed
    CHECK(gate.TryTake());              // the next one works
    gate.GiveBack();
    CHECK_FALSE(gate.Busy());
}

TEST_CASE("a later page is fetched once and going back fetches nothing") {
    PageLoads pages;
    pages.Reset(3);
    CHECK_FALSE(pages.ShouldFetch(1));  // came with the search
    CHECK(pages.ShouldFetch(2));
    CHECK_FALSE(pages.ShouldFetch(2));
    CHECK_FALSE(pages.ShouldFetch(1));
    CHECK_FALSE(pages.ShouldFetch(4));
    CHECK_FALSE(pages.ShouldFetch(0));
    pages.Reset(2);
    CHECK(pages.ShouldFetch(2));
}

TEST_CASE("the query key keeps the literal %d between the end and the number") {
    CHECK(RecordQueryKey("34020000001320000001", "2026-12-11 00:00:00", "2026-12-12 00:00:00", 17) ==
          "25c54c4059b2cbf2834b4e8aeaf47afe");
}

TEST_CASE("a picked span ends no later than now and says so") {
    int64_t now = time(nullptr);
    PickedSpan recent = SpanAround(now - 900, 1800, now);
    CHECK(recent.start == now - 1800);
    CHECK(recent.end == now);
    CHECK(recent.label.Right(3) == L"到现在");
    PickedSpan earlier = SpanAround(now - 7200, 1800, now);
    CHECK(earlier.end == now - 6300);
    CHECK(earlier.label.Find(L"现在") < 0);
    CHECK(earlier.label.Find(L"到") > 0);
    // The choice was shown a second before it is read: the default span still runs to now.
    PickedSpan late = SpanAround(now - 901, 1800, now, now - 1);
    CHECK(late.end == now);
    CHECK(late.label.Right(3) == L"到现在");
    PickedSpan lateEarlier = SpanAround(now - 7200, 1800, now, now - 1);
    CHECK(lateEarlier.end == now - 6300);
}

namespace {

int g_receiversGone = 0;
CString g_told;

struct CountedReceiver : Receiver {
    ~CountedReceiver() override { ++g_receiversGone; }
};

void Note(const wchar_t* why) { g_told = why; }

}  // namespace

TEST_CASE("a query that cannot be sent deletes its receiver, gives the gate back and says why") {
    SearchGate gate;
    g_receiversGone = 0;
    g_told.Empty();
    // Sent: the receiver belongs to the answer's window, the gate stays taken.
    REQUIRE(gate.TryTake());
    auto* sent = new CountedReceiver;
    Receiver* handed = nullptr;
    CHECK(SendGatedQuery(gate, sent, [&](Receiver* r) { handed = r; return 0; }, L"获取录像失败", Note));
    CHECK(handed == sent);
    CHECK(gate.Busy());
    CHECK(g_receiversGone == 0);
    CHECK(g_told.IsEmpty());
    delete sent;
    gate.GiveBack();
    // Refused: nothing will ever answer.
    REQUIRE(gate.TryTake());
    CHECK_FALSE(SendGatedQuery(gate, new CountedReceiver, [](Receiver*) { return -1; }, L"没有对应的上传数据", Note));
    CHECK(g_receiversGone == 2);
    CHECK_FALSE(gate.Busy());
    CHECK(g_told == L"没有对应的上传数据");
    CHECK(gate.TryTake());   // the next search works
}
