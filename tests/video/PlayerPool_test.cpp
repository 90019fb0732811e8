/*
 * Takes LibVLC players until the pool is empty, frees one and takes it again, then asks a
 * CAVPlayer built on null windows for each neutral or refused answer.
 */
#include "video/CAVPlayerVLC.h"

#include "tests/support/Doctest.h"

#include <vector>

TEST_CASE("the 33rd LibVLC take fails and freeing one slot allows exactly one new take") {
    std::vector<CAVPlayerVLC*> taken;
    // The first null ends the loop, so the count comes to 32 only if no other player holds a slot
    // when the case starts.
    while (CAVPlayerVLC* p = AllocPlayerVLC(nullptr, nullptr))
        taken.push_back(p);
    CHECK(taken.size() == 32);
    CHECK(AllocPlayerVLC(nullptr, nullptr) == nullptr);
    delete taken[7];
    CAVPlayerVLC* again = AllocPlayerVLC(nullptr, nullptr);
    // The freed slot is the only one open, so the new player must come back at the same address.
    CHECK(again == taken[7]);
    CHECK(AllocPlayerVLC(nullptr, nullptr) == nullptr);
    taken[7] = again;
    for (CAVPlayerVLC* p : taken)
        delete p;
    CHECK(FreePlayerSlotsVLC() == 32);
}

TEST_CASE("a plain player answers every query with nothing and never posts") {
    CAVPlayer player(nullptr, nullptr);
    CHECK(player.GetType() == 0);
    CHECK_FALSE(player.OpenLive("n", "rtsp://127.0.0.1/x", nullptr, nullptr, true, 0, 0, 1124));
    CHECK(player.Play() == -1);
    CHECK(player.Faster() == -1);
    CHECK(player.GetRate() == 1.0f);
    CHECK(player.Stop(true, false) == -1);
    CHECK(player.Snapshot("x.jpg", 0, 0) == -1);
    CHECK(player.CheckReplay() == -1);   // watchdog flag clear
    CHECK_FALSE(player.IsPlaying(true));
    CHECK(player.GetTime() == 0);
    CHECK(player.GetStateFlag());
    player.Release();
}
