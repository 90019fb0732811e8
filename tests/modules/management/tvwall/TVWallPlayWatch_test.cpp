// What a big-screen window of the TV wall shows of its camera, and when it opens it again.
#include "modules/management/TVWallPlayWatch.h"

#include <string>

#include "common/TextConvert.h"
#include "tests/support/Doctest.h"
#include "video/CAVPlayer.h"

namespace {

std::string Text(const PlayStateText& state) { return state.text ? WideToUtf8(state.text) : std::string(); }

}  // namespace

TEST_CASE("a big-screen window shows each player state with its text and tree state") {
    // The windows showed only the device's name, whatever the player did.
    struct Row {
        int state;
        const char* text;
        int reflect;
    };
    const Row rows[] = {
        {E_AV_State_Connecting, "视频连接中...", 1}, {E_AV_State_Buffering, "视频连接中...", 1},
        {E_AV_State_Playing, "视频播放中...", 3},    {E_AV_State_Stop, "视频已关闭", 6},
        {E_AV_State_Lost, "网络掉线，重新连接中", 13}, {E_AV_State_End, "网络掉线，重新连接中", 13},
        {E_AV_State_PlayErr, "视频无法连接", 11},     {-1, "视频无法连接", 11},
        {42, "视频已关闭失败", 11},                    {E_AV_State_Pausing, "", 0},
        {E_AV_State_Idle, "", 0},                      {E_AV_State_Position, "视频播放中...", 3},
    };
    for (const Row& row : rows) {
        CAPTURE(row.state);
        PlayStateText shown = BigScreenStateText(row.state);
        CHECK(Text(shown) == row.text);
        CHECK(shown.reflect == row.reflect);
    }
}

TEST_CASE("a lost camera is opened again at once, then every five seconds until it plays") {
    // A stopped camera left its window on the last picture for good.
    using A = BigScreenWatch::Action;
    BigScreenWatch watch;
    watch.Opened();
    CHECK(watch.Observe(E_AV_State_Connecting, 0) == A::Show);
    CHECK(watch.Observe(E_AV_State_Connecting, 500) == A::None);
    CHECK(watch.Observe(E_AV_State_Playing, 1000) == A::Show);
    CHECK(watch.Observe(E_AV_State_Lost, 2000) == A::Reopen);
    CHECK(watch.Reconnecting());
    watch.Opened();
    CHECK(watch.Observe(E_AV_State_Connecting, 2500) == A::Show);
    CHECK(Text(watch.TextFor(E_AV_State_Connecting)) == "网络掉线，重新连接中");
    CHECK(watch.Observe(E_AV_State_PlayErr, 3000) == A::Show);
    CHECK(Text(watch.TextFor(E_AV_State_PlayErr)) == "网络掉线，重新连接中");
    CHECK(watch.Observe(E_AV_State_PlayErr, 7999) == A::None);
    CHECK(watch.Observe(E_AV_State_PlayErr, 8000) == A::Reopen);
    watch.Opened();
    CHECK(watch.Observe(E_AV_State_Playing, 9000) == A::Show);
    CHECK_FALSE(watch.Reconnecting());
    CHECK(Text(watch.TextFor(E_AV_State_Playing)) == "视频播放中...");
    // Stopped by the operator: nothing is retried.
    watch.Closed();
    CHECK(watch.Observe(E_AV_State_Stop, 10000) == A::Show);
    CHECK_FALSE(watch.Reconnecting());
}

TEST_CASE("a window whose stream stops while it reconnects says the video is closed") {
    using A = BigScreenWatch::Action;
    BigScreenWatch watch;
    watch.Opened();
    CHECK(watch.Observe(E_AV_State_Playing, 0) == A::Show);
    CHECK(watch.Observe(E_AV_State_Lost, 1000) == A::Reopen);
    watch.Opened();
    CHECK(watch.Observe(E_AV_State_Connecting, 1500) == A::Show);
    REQUIRE(watch.Reconnecting());
    // The stop came before the camera was back: "网络掉线，重新连接中" stayed over a closed window.
    CHECK(watch.Observe(E_AV_State_Stop, 2000) == A::Show);
    CHECK(Text(watch.TextFor(E_AV_State_Stop)) == "视频已关闭");
}

TEST_CASE("a window whose player is already reporting positions when first looked at shows it plays") {
    // The player's state turns from Playing to Position with its first second; a panel timer
    // that came late on a busy machine left the window at "视频连接中..." for good.
    using A = BigScreenWatch::Action;
    BigScreenWatch watch;
    watch.Opened();
    CHECK(watch.Observe(E_AV_State_Connecting, 0) == A::Show);
    CHECK(watch.Observe(E_AV_State_Position, 500) == A::Show);
    CHECK(Text(watch.TextFor(E_AV_State_Position)) == "视频播放中...");
    CHECK(watch.Observe(E_AV_State_Playing, 700) == A::None);
    CHECK(watch.Observe(E_AV_State_Position, 900) == A::None);
    // A lost camera that comes back straight into positions ends its reconnect.
    CHECK(watch.Observe(E_AV_State_Lost, 1000) == A::Reopen);
    watch.Opened();
    CHECK(watch.Observe(E_AV_State_Position, 1500) == A::Show);
    CHECK_FALSE(watch.Reconnecting());
}
