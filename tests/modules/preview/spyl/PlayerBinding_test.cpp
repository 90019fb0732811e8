// The panel's per-pane bindings and the player report queue, without windows.
#include "modules/preview/PlayerBinding.h"
#include "modules/preview/PlayerEventQueue.h"

#include "shell/PanelMessage.h"
#include "tests/support/Doctest.h"

TEST_CASE("ending a play frees its record and device copy and clears the binding in one step") {
    int before = PanelMessagePool::InUse();
    BindingTable table;
    auto binding = std::make_unique<PlayerBinding>();
    binding->device = std::make_unique<DeviceInfo>();
    binding->device->value = "1001";
    binding->record = MakePanelMessage(1244, 0);
    binding->requestId = 7;
    binding->playing = true;
    PlayerBinding* b = table.Add(std::move(binding));
    CHECK(PanelMessagePool::InUse() == before + 1);
    CHECK(table.OfRequest(7) == b);
    // Once a play fails the binding points at neither the record nor the device any more.
    b->EndPlay();
    CHECK(b->record == nullptr);
    CHECK(b->device == nullptr);
    CHECK(b->requestId == 0);
    CHECK_FALSE(b->playing);
    CHECK(PanelMessagePool::InUse() == before);
    CHECK(table.OfRequest(7) == nullptr);
    // Ending again releases nothing twice.
    b->EndPlay();
    CHECK(PanelMessagePool::InUse() == before);
    table.Remove(b);
    CHECK(table.All().empty());
}

TEST_CASE("reports are found only for the binding's current open") {
    BindingTable table;
    auto* fakePlayer = reinterpret_cast<CAVPlayer*>(0x1000);
    auto binding = std::make_unique<PlayerBinding>();
    binding->generation = 5;
    PlayerBinding* b = table.Add(std::move(binding));
    b->player = fakePlayer;
    CHECK(table.OfPlayer(fakePlayer, 5) == b);
    CHECK(table.OfPlayer(fakePlayer, 4) == nullptr);
    b->player = nullptr;   // not a pool slot: the table must not dispose of it
}

TEST_CASE("carried stream address") {
    DeviceInfo d;
    CHECK_FALSE(CarriesAddress(d));
    SetCarriedAddress(d, "rtsp://127.0.0.1/live/1");
    CHECK(CarriesAddress(d));
    CHECK(CarriedAddress(d) == "rtsp://127.0.0.1/live/1");
}

TEST_CASE("player reports queue one item each, in order, with one wake-up per burst") {
    HWND sink = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    REQUIRE(sink);
    constexpr UINT kWake = WM_APP + 7;
    spyl::PlayerEventQueue queue;
    queue.SetTarget(sink, kWake);
    // Every state survives, even when the next report comes before the first was handled.
    const int states[] = {1, 2, 3, 4, 3, 5};
    for (int s : states)
        queue.Push({1, 9, s});
    MSG m;
    int wakes = 0;
    while (::PeekMessageW(&m, sink, kWake, kWake, PM_REMOVE))
        ++wakes;
    CHECK(wakes == 1);
    std::vector<spyl::PlayerEvent> got = queue.Drain();
    REQUIRE(got.size() == 6);
    for (size_t i = 0; i < got.size(); ++i) {
        CHECK(got[i].state == states[i]);
        CHECK(got[i].generation == 9u);
    }
    queue.Push({1, 10, 6});
    CHECK(::PeekMessageW(&m, sink, kWake, kWake, PM_REMOVE));
    CHECK(queue.Pending() == 1);
    ::DestroyWindow(sink);
}
