// The TV wall's platform calls against the stand-in, and its worker: decoders, channels, pushes,
// play addresses, failures, and calls that never overlap or hold up the caller.
#include "tests/support/Doctest.h"

#include <atomic>

#include <json/json.h>

#include "modules/management/TVWallCalls.h"
#include "modules/management/TVWallCallQueue.h"
#include "tests/api/ApiFixture.h"
#include "tests/modules/management/tvwall/TVWallTestSupport.h"

using tvwalltest::Fault;
using tvwalltest::Pushes;

namespace {

testsupport::StandIn& LoggedIn() {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    return server;
}

// Sets just the number, id and type; the other fields keep what DeviceInfo gives them.
DeviceInfo Decoder(const char* num, int id) {
    DeviceInfo d;
    d.value = num;
    d.deviceId = id;
    d.deviceType = kDecoderDeviceType;
    return d;
}

}  // namespace

TEST_CASE("the decoder list: the user's decoders, two of five online") {
    testsupport::StandIn& server = LoggedIn();
    DecoderListResult list = FetchDecoders();
    REQUIRE(list.ok);
    CHECK(list.decoders.size() == 5);
    CHECK(CountOnline(list.decoders) == 2);
    Json::Value sent = server.Requests();
    // The list call came after the login, so its request is the last one recorded. The type filter
    // travels as text, not as a number.
    CHECK(sent[sent.size() - 1]["json"]["deviceTypes"].asString() == "114");

    // A refused list must differ from a user with no decoders: both are empty, and ok alone tells
    // them apart.
    server.Fault(Fault("code0", "/device/list"));
    DecoderListResult failed = FetchDecoders();
    CHECK_FALSE(failed.ok);
    CHECK(failed.decoders.empty());
}

TEST_CASE("the decoder list: a decoder listed over and over is one decoder") {
    // A hostile list of 301 entries for 12 numbers gave 301 rows.
    testsupport::StandIn& server = LoggedIn();
    Json::Value reply = Fault("reply", "/device/list");
    reply["reply"]["code"] = 1;
    reply["reply"]["returnCode"] = "0";
    // The index modulo 12 gives ids 5000 to 5011 again and again. As 301 is 25 × 12 + 1, the first
    // decoder comes 26 times and the others 25 times.
    for (int i = 0; i < 301; ++i) {
        Json::Value d;
        d["deviceId"] = 5000 + i % 12;
        d["name"] = "解码器" + std::to_string(i % 12);
        d["value"] = "3402000000118000" + std::to_string(1000 + i % 12);
        d["deviceType"] = kDecoderDeviceType;
        d["online"] = 1;
        reply["reply"]["listInfo"].append(d);
    }
    REQUIRE(server.Fault(reply));
    DecoderListResult list = FetchDecoders();
    REQUIRE(list.ok);
    REQUIRE(list.decoders.size() == 12);
    // The order of first appearance is kept: entry 0 ends in 1000 and entry 11 in 1011.
    CHECK(list.decoders[0].value == "34020000001180001000");
    CHECK(list.decoders[11].value == "34020000001180001011");
}

TEST_CASE("channels carry their decoder's number and an id of index and decoder id") {
    testsupport::StandIn& server = LoggedIn();
    ChannelListResult got = FetchChannels(Decoder("34020000001180000001", 3001));
    REQUIRE(got.ok);
    REQUIRE(got.channels.size() == 4);
    CHECK(got.channels[0].channelNum == "1");
    CHECK(got.channels[2].extraText == "34020000001180000001");
    // The channel's index, counted from 1, sits in the upper 32 bits and the decoder's id in the
    // lower: 3 × 4294967296 + 3001 = 12884904889. The LL matters, since shifting a 32-bit int by
    // 32 is undefined.
    CHECK(got.channels[2].extraId == ((3LL << 32) | 3001));

    server.Fault(Fault("code0", "/device/decoder/getChannel"));
    CHECK_FALSE(FetchChannels(Decoder("34020000001180000001", 3001)).ok);
    // A body that isn't JSON must fail just as a refused reply does. The fault is used up by one
    // request, which is why the call after it succeeds.
    server.Fault(Fault("nonjson", "/device/decoder/getChannel"));
    CHECK_FALSE(FetchChannels(Decoder("34020000001180000001", 3001)).ok);
    // Tried again after a failure, the decoder answers.
    CHECK(FetchChannels(Decoder("34020000001180000001", 3001)).ok);
}

TEST_CASE("a wall-mode call pushes the device to the window's decoder channel; big-screen fetches a play address") {
    testsupport::StandIn& server = LoggedIn();
    PollCall call;
    call.window = 1;
    call.device.value = "34020000001320000004";
    call.channel.extraText = "34020000001180000002";
    call.channel.channelNum = "2";
    CHECK(MakePollCall(true, call).ok);
    Json::Value pushes = Pushes(server);
    REQUIRE(pushes.size() == 1);
    CHECK(pushes[0]["decoderNum"].asString() == "34020000001180000002");
    CHECK(pushes[0]["channelNum"].asString() == "2");
    CHECK(pushes[0]["deviceNum"].asString() == "34020000001320000004");
    // The call never named the window, so the decoder could not tell the wall's windows apart.
    call.window = 3;
    // The same call is sent again with another window. Pushes returns both pushes in order, so the
    // new one is at index 1, and its window arrives in the definition field.
    CHECK(MakePollCall(true, call).ok);
    pushes = Pushes(server);
    REQUIRE(pushes.size() == 2);
    CHECK(pushes[1]["definition"].asInt() == 3);

    server.Fault(Fault("code0", "/device/decoder/addDevice"));
    CHECK_FALSE(MakePollCall(true, call).ok);

    // With false the same PollCall asks for a play address instead of pushing to a decoder, and
    // the address comes back in playUrl.
    PollCallResult play = MakePollCall(false, call);
    CHECK(play.ok);
    CHECK(play.playUrl.find("rtsp://127.0.0.1") == 0);
    CHECK(play.playUrl.find("34020000001320000004") != std::string::npos);
    server.Fault(Fault("code0", "/api/dict/mediaPlay"));
    CHECK_FALSE(MakePollCall(false, call).ok);
}

TEST_CASE("the worker runs one call at a time and the caller goes on while a call waits") {
    testsupport::StandIn& server = LoggedIn();
    TVWallCallQueue queue;
    REQUIRE(queue.Start());
    // The first push gets no answer until Release, which holds the worker inside job one while the
    // checks below run.
    server.Fault(Fault("hang", "/device/decoder/addDevice"));
    // The worker thread writes these counters while the test thread reads them, so they have to be
    // atomic.
    std::atomic<int> inFlight{0}, most{0}, done{0};
    PollCall call;
    call.device.value = "34020000001320000001";
    call.channel.extraText = "34020000001180000001";
    call.channel.channelNum = "1";
    for (int i = 0; i < 3; ++i)
        REQUIRE(queue.Push([&] {
            // Each job counts itself in before the call and out after it. Had two overlapped, the
            // second would have seen 2 here and left most at 2.
            int now = ++inFlight;
            if (now > most) most = now;
            MakePollCall(true, call);
            --inFlight;
            ++done;
        }));
    // The first call hangs on the stand-in; the caller was not held and the others wait.
    REQUIRE(apitest::WaitUntil([&] { return server.CountRequests("/device/decoder/addDevice") == 1; }));
    // The running call counts as pending too: one hanging and two waiting make 3.
    CHECK(queue.Pending() == 3);
    CHECK(done == 0);
    server.Release();
    // The jobs hold the counters and the call by reference, so the case waits for all three before
    // it goes on.
    REQUIRE(apitest::WaitUntil([&] { return done == 3; }));
    CHECK(most == 1);
    CHECK(queue.Pending() == 0);
    queue.Stop();
    // Once stopped, the queue refuses a job and says so, instead of taking one that would not run.
    CHECK_FALSE(queue.Push([] {}));
}
