// The panel's per-pane bindings, without windows.
#include "modules/preview/PlayerBinding.h"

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

