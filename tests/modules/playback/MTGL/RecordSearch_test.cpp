/*
 * Exercises the bookkeeping around a recording search with plain values, no window or server. A
 * gate admits one search at a time, and a page record decides whether turning a page needs a
 * query. The remaining cases pin the query key and the time span built around a picked moment.
 */
#include "video/RecordSearch.h"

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
    // Asking also marks the page as fetched, so the same question now gets false.
    CHECK_FALSE(pages.ShouldFetch(2));
    CHECK_FALSE(pages.ShouldFetch(1));
    CHECK_FALSE(pages.ShouldFetch(4));
    CHECK_FALSE(pages.ShouldFetch(0));
    // Reset forgets the fetched pages, so page 2 is due again.
    pages.Reset(2);
    CHECK(pages.ShouldFetch(2));
}

TEST_CASE("the query key keeps the literal %d between the end and the number") {
    CHECK(RecordQueryKey("34020000001320000001", "2026-12-11 00:00:00", "2026-12-12 00:00:00", 17) ==
          "25c54c4059b2cbf2834b4e8aeaf47afe");
}

TEST_CASE("a picked span ends no later than now and says so") {
    int64_t now = time(nullptr);
    // The 1800 seconds lie half on each side: now - 900 gives now - 1800 to now, and an end that
    // just reaches now already gets the "now" label.
    PickedSpan recent = SpanAround(now - 900, 1800, now);
    CHECK(recent.start == now - 1800);
    CHECK(recent.end == now);
    CHECK(recent.label.Right(3) == L"到现在");
    PickedSpan earlier = SpanAround(now - 7200, 1800, now);
    CHECK(earlier.end == now - 6300);
    CHECK(earlier.label.Find(L"现在") < 0);
    CHECK(earlier.label.Find(L"到") > 0);
}
