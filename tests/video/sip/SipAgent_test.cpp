// The SIP voice agent against Debian's sipp as the platform's SIP server, all on 127.0.0.1.
#include "tests/support/Doctest.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "tests/support/Deadline.h"
#include "tests/support/StandIn.h"
#include "tests/video/SippPeer.h"
#include "tests/video/StandinProcess.h"
#include "video/PlayerLog.h"
#include "video/SipAgent.h"

namespace {

const char* kAccount = "34020000001320000001";
// The tests below search the logs for this exact string and require that it is absent, so it must
// not be a text the agent could log for another reason.
const char* kPassword = "voice-secret-7";
const char* kPeer = "34020000001110000009";

// What the agent handed to the player back-end, as seen from the test's thread.
struct Seen {
    // Guards all three vectors: the handler appends while the test's thread polls the sizes.
    std::mutex lock;
    std::vector<int> answers;   // results of event 6, in order
    std::vector<SipIncomingMessage> messages;
    // Filled together with answers, so the same index in both belongs to one sent message.
    std::vector<void*> players;

    // Takes the lock itself. std::mutex is not recursive, so calling this or Messages() while
    // already holding lock would hang or worse; the tests poll first and lock afterwards.
    size_t Answers() { std::lock_guard<std::mutex> hold(lock); return answers.size(); }
    size_t Messages() { std::lock_guard<std::mutex> hold(lock); return messages.size(); }
};

// A complete, valid set. Tests that need a broken one leave out or swap a line by its "key="
// prefix, so keep one setting per string.
std::vector<std::string> Settings(int localPort, int servicePort) {
    return {"enable-voice",
            "local-port=" + std::to_string(localPort),
            "service-addr=127.0.0.1",
            "service-port=" + std::to_string(servicePort),
            "sip-domain=3402000000",
            std::string("sip-account=") + kAccount,
            std::string("sip-passwd=") + kPassword,
            "ring-wave=ring.wav",
            "enable-log=avlive.log"};
}

// Returns null when Create rejects the settings, which the first test relies on. The handler keeps
// the bare seen pointer, so declare Seen before the agent: locals are destroyed in reverse order
// and the agent then goes first. The same holds for playerLog.
std::unique_ptr<SipAgent> Make(const std::vector<std::string>& lines, Seen* seen = nullptr,
                               const std::string& log = "", video::PlayerLog* playerLog = nullptr) {
    // Holds pointers into the strings of lines, which callers often pass as a temporary. They are
    // good for the Create call below, but not once the caller's statement has ended.
    std::vector<const char*> raw;
    for (const std::string& l : lines) raw.push_back(l.c_str());
    SipAgent::Handler handler;
    if (seen)
        handler = [seen](SipAgent*, int event, int result, void* player, const char*,
                         const SipIncomingMessage* msg) {
            // One lock covers both pushes below, so a reader never finds an answer without its
            // player.
            std::lock_guard<std::mutex> hold(seen->lock);
            if (event == SipAgent::kEventMessageAnswer) {
                seen->answers.push_back(result);
                seen->players.push_back(player);
            }
            // Stores a copy of the message, so the test can look at it after the handler has
            // returned.
            if (event == SipAgent::kEventNewMessage && msg) seen->messages.push_back(*msg);
        };
    auto agent = SipAgent::Create((int)raw.size(), raw.data(), handler,
                                  log.empty() ? nullptr : log.c_str(), playerLog);
    // Bounds the waits on a server that stays silent: the "never answered" message and the silent
    // registration both need the agent to give up by itself.
    if (agent) agent->SetTransactionTimeoutMs(3000);
    return agent;
}

// A file that can't be opened reads as an empty string. A check that some text is absent would
// then pass for nothing, so the tests pair it with a check for a line that must be there.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Each case spoils one line of an otherwise valid set. The unspoiled set at the end must give an
// agent, which shows that the refusals came from the spoiled line and not from the rest.
TEST_CASE("voice settings missing, zero or too long values give no agent") {
    int port = videotest::FreeUdpPort();
    struct Case {
        const char* drop;       // line to leave out (prefix), or null
        const char* replace;    // line to put in its place, or null
    } cases[] = {
        {"sip-passwd=", nullptr},
        {"local-port=", nullptr},
        {"local-port=", "local-port=0"},
        {"service-addr=", nullptr},
        {"service-port=", "service-port=0"},
        {"sip-domain=", "sip-domain=340200000034020000003402000000123"},   // 33 bytes
        {"sip-account=", "sip-account=bad@account"},
        {"sip-account=", "sip-account="},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        for (const std::string& l : Settings(port, 5060)) {
            // rfind with position 0 can match only at the start, so this is a prefix test:
            // "sip-account=" hits "sip-account=3402..." and no line that merely contains it
            // further on.
            if (l.rfind(c.drop, 0) == 0) {
                if (c.replace) lines.push_back(c.replace);
            } else {
                lines.push_back(l);
            }
        }
        CAPTURE(c.drop);
        CHECK(Make(lines) == nullptr);
    }
    auto good = Make(Settings(port, 5060));
    CHECK(good != nullptr);
}

TEST_CASE("keepalive and talk message bodies") {
    // Compared byte for byte: the lines end in a lone carriage return, without a line feed, and
    // the last one has it too.
    CHECK(SipAgent::KeepaliveBody(21, kAccount) ==
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<Notify>\r<CmdType>Keepalive</CmdType>\r"
          "<SN>21</SN>\r<DeviceID>34020000001320000001</DeviceID>\r<Status>OK</Status>\r"
          "</Notify>\r");
    // Whatever the operator types comes back unchanged from the XML, "]]>" included.
    const char* texts[] = {"hello", "a]]>b", "]]>]]>", "<b>&amp;</b>", "已到达"};
    for (const char* text : texts) {
        std::string body = SipAgent::TalkMessageBody(kPeer, text);
        tinyxml2::XMLDocument doc;
        REQUIRE(doc.Parse(body.c_str()) == tinyxml2::XML_SUCCESS);
        const tinyxml2::XMLElement* msg =
            doc.RootElement()->FirstChildElement("Info")->FirstChildElement("Message");
        std::string back;
        // A CDATA section can't contain "]]>", so such a text may come back as several sibling
        // nodes. Joining the values of all of them gives the whole text; reading only the first
        // child could lose the rest.
        for (const tinyxml2::XMLNode* n = msg->FirstChild(); n; n = n->NextSibling())
            back += n->Value();
        CAPTURE(text);
        CHECK(back == text);
    }
}

// The table fixes the limits: a Notify with some content but no DeviceID is accepted with empty
// fields, while an empty Notify, another root element or text that isn't XML is rejected. A
// Message that is not the first element in Info counts as no text.
TEST_CASE("incoming message bodies") {
    struct Case {
        const char* body;
        bool ok;
        const char* device;
        const char* text;
    } cases[] = {
        {"<Notify><DeviceID>340200</DeviceID><Info><Message>hi</Message></Info></Notify>", true,
         "340200", "hi"},
        {"<Notify><DeviceID>340200</DeviceID><Info><Other/><Message>hi</Message></Info></Notify>",
         true, "340200", ""},
        {"<Notify><CmdType>Keepalive</CmdType></Notify>", true, "", ""},
        {"<Notify/>", false, "", ""},
        {"<Response><DeviceID>1</DeviceID></Response>", false, "", ""},
        {"not xml", false, "", ""},
    };
    for (const Case& c : cases) {
        SipIncomingMessage msg;
        CAPTURE(c.body);
        REQUIRE(SipAgent::ParseIncoming(c.body, &msg) == c.ok);
        // For rejected bodies only the return value is checked; what msg holds then is left open.
        if (!c.ok) continue;
        CHECK(std::string(msg.deviceId) == c.device);
        CHECK(std::string(msg.text) == c.text);
    }
    // A long text is cut at a character boundary, never inside one.
    std::string longText;
    for (int i = 0; i < 400; ++i) longText += "话";   // 3 bytes each
    SipIncomingMessage msg;
    REQUIRE(SipAgent::ParseIncoming("<Notify><DeviceID>1</DeviceID><Info><Message>" + longText +
                                        "</Message></Info></Notify>",
                                    &msg));
    // The input is 400 * 3 = 1200 bytes. Integer division gives 1023 / 3 = 341 whole characters,
    // and 341 * 3 = 1023 bytes are kept.
    CHECK(std::string(msg.text).size() == 1023 / 3 * 3);
}

// In a SIP URI "@" ends the user part and ">" closes an address in angle brackets, while a line
// break would start a new header. An id with any of these would change the request it is put into.
TEST_CASE("peer ids go into URIs only when made of id characters") {
    CHECK(SipAgent::IsPeerId("34020000001110000009"));
    CHECK(SipAgent::IsPeerId("phone-7_a.b"));
    CHECK_FALSE(SipAgent::IsPeerId(""));
    CHECK_FALSE(SipAgent::IsPeerId("a@b"));
    CHECK_FALSE(SipAgent::IsPeerId("a>b"));
    CHECK_FALSE(SipAgent::IsPeerId("a b"));
    CHECK_FALSE(SipAgent::IsPeerId("a\r\nVia: x"));
}

TEST_CASE("registers with a digest challenge, keeps alive, exchanges talk messages") {
    videotest::SippPeer peer;
    REQUIRE(peer.Start("voice_peer.xml", 3));
    Seen seen;
    std::string log = videotest::TempDir("sip_peer") + "/sip.log";
    auto agent = Make(Settings(videotest::FreeUdpPort(), peer.Port()), &seen, log);
    REQUIRE(agent);
    // The peer sends its talk message only after two keepalives, so a short interval keeps the
    // wait below short.
    agent->SetKeepaliveSeconds(1);
    REQUIRE(agent->Register() == 1);
    CHECK(agent->Registered());

    // The server's talk message arrives once both keepalives were answered.
    REQUIRE(testsupport::WaitUntil([&] { return seen.Messages() >= 1; }));
    {
        std::lock_guard<std::mutex> hold(seen.lock);
        CHECK(std::string(seen.messages[0].deviceId) == kPeer);
        CHECK(std::string(seen.messages[0].text) == "现场已到达 & ready");
        CHECK(seen.messages[0].agent == agent.get());
    }

    // Only the addresses matter: each one is handed in with a message and must come back with that
    // message's answer. The values are never read.
    int players[3];
    CHECK(agent->SendTalkMessage(kPeer, "first line", 0, &players[0]) == 0);
    // Only one message may be waiting for its answer, so this one gets -2 at once. It must
    // directly follow the first send, before the wait below, and it leaves no entry in answers.
    CHECK(agent->SendTalkMessage(kPeer, "too early", 0, &players[1]) == -2);
    REQUIRE(testsupport::WaitUntil([&] { return seen.Answers() >= 1; }));
    // Uses players[1] again, which is possible because the early attempt above was turned down and
    // will bring no answer event.
    CHECK(agent->SendTalkMessage(kPeer, "refused", 0, &players[1]) == 0);
    REQUIRE(testsupport::WaitUntil([&] { return seen.Answers() >= 2; }));
    CHECK(agent->SendTalkMessage(kPeer, "never answered", 0, &players[2]) == 0);
    REQUIRE(testsupport::WaitUntil([&] { return seen.Answers() >= 3; }));
    // A message whose answer never came no longer blocks the next one.
    CHECK(agent->SendTalkMessage("not@an-id", "x", 0, &players[0]) == -1);
    {
        std::lock_guard<std::mutex> hold(seen.lock);
        // Accepted, refused and timed out, in sending order: a refusal and a timeout both arrive
        // as -1. Neither the early message nor the one with the invalid id adds an entry.
        CHECK(seen.answers == std::vector<int>{0, -1, -1});
        CHECK(seen.players == std::vector<void*>{&players[0], &players[1], &players[2]});
    }
    agent->Shutdown();
    // The exit code of sipp is the verdict on the agent's side of the exchange: it is 0 only if
    // the traffic matched the scenario.
    int code = peer.Wait();
    CHECK_MESSAGE(code == 0, peer.Errors());
    std::string text = ReadAll(log);
    CHECK(text.find("registeration OK") != std::string::npos);
    CHECK(text.find("heart beat") != std::string::npos);
    CHECK(text.find(kPassword) == std::string::npos);
}

TEST_CASE("a refusal, a wrong password and silence all fail registration once") {
    const char* scenarios[] = {"register_refused.xml", "register_wrong_password.xml",
                               "register_silent.xml"};
    for (const char* scenario : scenarios) {
        CAPTURE(scenario);
        videotest::SippPeer peer;
        REQUIRE(peer.Start(scenario, 1));
        std::string folder = videotest::TempDir("sip_fail");
        std::string log = folder + "/sip.log";
        {
            // Declared before the agent, which is given a pointer to it, so it outlives the agent.
            // The enclosing block ends both before the log files are read.
            video::PlayerLog playerLog;   // the closed library's log takes the agent's lines too
            REQUIRE(playerLog.Open((folder + "/avPlay_plix.log").c_str()));
            auto agent = Make(Settings(videotest::FreeUdpPort(), peer.Port()), nullptr, log, &playerLog);
            REQUIRE(agent);
            // The result is 0 for all three scenarios; with the silent server it comes only after
            // the transaction timeout set in Make.
            CHECK(agent->Register() == 0);
            CHECK_FALSE(agent->Registered());
            // sipp fails the run on any REGISTER beyond the expected ones.
            int code = peer.Wait();
            CHECK_MESSAGE(code == 0, peer.Errors());
            agent->Shutdown();
        }
        // The agent writes to its own log and to the player's, so both must report the failure and
        // neither may contain the password.
        for (const std::string& text : {ReadAll(log), ReadAll(folder + "/avPlay_plix.log")}) {
            CHECK(text.find("registeration fail") != std::string::npos);
            CHECK(text.find(kPassword) == std::string::npos);
        }
        CHECK(ReadAll(folder + "/avPlay_plix.log").find("[SIP] registeration waiting...") != std::string::npos);
    }
}

TEST_CASE("registration is refreshed before the granted time runs out") {
    videotest::SippPeer peer;
    REQUIRE(peer.Start("register_refresh.xml", 1));
    auto agent = Make(Settings(videotest::FreeUdpPort(), peer.Port()));
    REQUIRE(agent);
    REQUIRE(agent->Register() == 1);
    // Register is called just once, so the refresh has to come from the agent itself. Waiting for
    // sipp before Shutdown keeps the agent running until that has happened.
    int code = peer.Wait();
    CHECK_MESSAGE(code == 0, peer.Errors());
    agent->Shutdown();
}

TEST_CASE("a second registration waits for its own answer") {
    videotest::SippPeer peer;
    REQUIRE(peer.Start("register_twice.xml", 2));
    auto agent = Make(Settings(videotest::FreeUdpPort(), peer.Port()));
    REQUIRE(agent);
    CHECK(agent->Register() == 1);
    // The agent is already registered here, so the state left by the first call must not be taken
    // for the answer to this one.
    CHECK(agent->Register() == 1);
    int code = peer.Wait();
    CHECK_MESSAGE(code == 0, peer.Errors());
    agent->Shutdown();
}

namespace {

// Call events the agent handed over, as the test thread sees them.
struct CallsSeen {
    std::mutex lock;
    // events and calls grow together under the lock, so calls[i] is the call that events[i]
    // reported.
    std::vector<int> events;
    std::vector<SipCall> calls;
    // The handler returns this for every event. Set it before a call can arrive; -1 makes the
    // agent end the call.
    int mediaResult = 0;   // the answer to event 2

    size_t Count() { std::lock_guard<std::mutex> hold(lock); return events.size(); }
};

// Keeps what a test needs besides the agent: the port the sipp phone has to call and the log to
// read afterwards.
struct CallSetup {
    int port = 0;
    std::unique_ptr<SipAgent> agent;
    std::string log;
};

// The handler keeps the bare seen pointer, so declare CallsSeen before the CallSetup that owns the
// agent.
CallSetup MakeCallAgent(CallsSeen* seen) {
    CallSetup s;
    s.port = videotest::FreeUdpPort();
    s.log = videotest::TempDir("sip_call") + "/sip.log";
    // The service address is the SIP server: 127.0.0.1; no registration is needed to be called.
    s.agent = Make(Settings(s.port, 5060), nullptr, s.log);
    // A null agent is passed on, so that the REQUIRE in the calling test reports it.
    if (s.agent)
        s.agent->SetCallHandler([seen](SipAgent*, int event, const SipCall& call) {
            std::lock_guard<std::mutex> hold(seen->lock);
            seen->events.push_back(event);
            seen->calls.push_back(call);
            return seen->mediaResult;
        });
    return s;
}

}  // namespace

TEST_CASE("an expected call from the SIP server is answered with our SDP and ended by the phone") {
    CallsSeen seen;
    CallSetup s = MakeCallAgent(&seen);
    REQUIRE(s.agent);
    int player = 0;
    // Must come before the phone calls: a call from a phone that nobody announced is refused, as
    // the next test shows.
    REQUIRE(s.agent->ExpectCall(kPeer, 41000, &player));
    videotest::SippPeer phone;
    REQUIRE(phone.StartClient("call_phone_hangs_up.xml", s.port, "127.0.0.1", kAccount));
    int code = phone.Wait();
    CHECK_MESSAGE(code == 0, phone.Errors());
    // The end of sipp's run doesn't prove that the handler has already seen the close event, so
    // wait for both events before reading the vectors.
    REQUIRE(testsupport::WaitUntil([&] { return seen.Count() >= 2; }));
    std::lock_guard<std::mutex> hold(seen.lock);
    CHECK(seen.events == std::vector<int>{SipAgent::kEventNewCall, SipAgent::kEventCloseCall});
    const SipCall& call = seen.calls[0];
    CHECK(call.deviceId == kPeer);
    CHECK(call.mediaAddr == "127.0.0.1");
    CHECK(call.mediaPort > 0);
    CHECK(call.ssrc == "0100000001");
    CHECK(call.stream == "1");
    // The port and the player given to ExpectCall come back with the call, which is how the
    // back-end can tell whose call it is.
    CHECK(call.localPort == 41000);
    CHECK(call.player == &player);
    CHECK(s.agent->Calls().empty());
}

TEST_CASE("calls the client must not take are refused without media") {
    struct Case {
        const char* from;     // the caller's address
        const char* expect;   // the phone the client called, or null
    } cases[] = {
        {"127.0.0.2", kPeer},                    // not the SIP server
        {"127.0.0.1", nullptr},                  // nobody called that phone
        {"127.0.0.1", "34020000001110000002"},   // another phone was called
    };
    for (const Case& c : cases) {
        CAPTURE(c.from);
        CAPTURE(c.expect);
        CallsSeen seen;
        CallSetup s = MakeCallAgent(&seen);
        REQUIRE(s.agent);
        if (c.expect) REQUIRE(s.agent->ExpectCall(c.expect, 41000, nullptr));
        videotest::SippPeer phone;
        REQUIRE(phone.StartClient("call_refused.xml", s.port, c.from, kAccount));
        int code = phone.Wait();
        CHECK_MESSAGE(code == 0, phone.Errors());
        // sipp has finished by now, so a count of zero means that no event was raised for the
        // refused call, not that one is still on its way.
        CHECK(seen.Count() == 0);
        CHECK(s.agent->Calls().empty());
        s.agent->Shutdown();
        CHECK(ReadAll(s.log).find("refused") != std::string::npos);
    }
}

TEST_CASE("the client ends a call: hang-up, failed media start, shut-down") {
    enum class How { HangUp, MediaFailed, Shutdown };
    const How cases[] = {How::HangUp, How::MediaFailed, How::Shutdown};
    for (How how : cases) {
        CAPTURE((int)how);
        CallsSeen seen;
        // Set before the agent exists, so the first call event already gets this answer.
        seen.mediaResult = how == How::MediaFailed ? -1 : 0;
        CallSetup s = MakeCallAgent(&seen);
        REQUIRE(s.agent);
        REQUIRE(s.agent->ExpectCall(kPeer, 41000, nullptr));
        videotest::SippPeer phone;
        REQUIRE(phone.StartClient("call_client_hangs_up.xml", s.port, "127.0.0.1", kAccount));
        REQUIRE_MESSAGE(testsupport::WaitUntil([&] { return seen.Count() >= 1; }),
                        "sipp: " << phone.Errors() << "\nagent: " << ReadAll(s.log));
        // MediaFailed needs no action here: the -1 returned by the handler has already made the
        // agent end the call. All three ways run against the same sipp scenario.
        if (how == How::HangUp) CHECK(s.agent->HangUp(kPeer) == 0);
        if (how == How::Shutdown) s.agent->Shutdown();
        int code = phone.Wait();
        CHECK_MESSAGE(code == 0, phone.Errors());
        CHECK(s.agent->Calls().empty());
        // Once the call is gone, hanging up again reports -1, whichever way it ended.
        CHECK(s.agent->HangUp(kPeer) == -1);
    }
}

namespace {

// The stand-in's SIP server as its log endpoint shows it.
Json::Value VoiceLog(const testsupport::StandIn& standin) {
    bool ok = false;
    std::string text = standin.Exchange("/standin/voice/log", nullptr, &ok);
    Json::Value root;
    Json::Reader().parse(text, root);
    return root["data"];
}

// Expects the object from VoiceLog, whose "log" member is the list of entries. The comparison adds
// 1 or 0 for each entry.
int CountLog(const Json::Value& log, const char* kind) {
    int n = 0;
    for (const Json::Value& e : log["log"]) n += e["kind"].asString() == kind;
    return n;
}

// Picks a new local port on every call, so the agent with the wrong password and the one after it
// don't have to share one.
std::vector<std::string> StandinSettings(int sipPort, const char* password) {
    return {"local-port=" + std::to_string(videotest::FreeUdpPort()), "service-addr=127.0.0.1",
            "service-port=" + std::to_string(sipPort), "sip-domain=34020000002000000001",
            "sip-account=34020000001320000042", std::string("sip-passwd=") + password};
}

}  // namespace

TEST_CASE("the stand-in's SIP server registers the client, keeps it alive and calls it") {
    testsupport::StandIn standin;
    REQUIRE(standin.Running());
    int sipPort = VoiceLog(standin)["port"].asInt();
    REQUIRE(sipPort > 0);
    {
        // A wrong password: one challenge, one refusal, no retry loop.
        auto wrong = Make(StandinSettings(sipPort, "not-the-password"));
        REQUIRE(wrong);
        CHECK(wrong->Register() == 0);
        wrong->Shutdown();
        // Counted before the second agent registers, because its own requests would add to the
        // same log.
        CHECK(CountLog(VoiceLog(standin), "register") == 2);
    }
    auto agent = Make(StandinSettings(sipPort, "sip@42"));
    REQUIRE(agent);
    agent->SetKeepaliveSeconds(1);
    REQUIRE(agent->Register() == 1);
    // Two entries are required here because sns[0] and sns[1] are read below without a size check.
    REQUIRE(testsupport::WaitUntil([&] { return CountLog(VoiceLog(standin), "keepalive") >= 2; }));
    std::vector<int> sns;
    Json::Value log = VoiceLog(standin);
    for (const Json::Value& e : log["log"])
        if (e["kind"].asString() == "keepalive") sns.push_back(e["sn"].asInt());
    // The numbering starts at 21 and goes up by one. The agent with the wrong password never
    // registered, so the first entry belongs to this agent.
    CHECK(sns[0] == 21);
    CHECK(sns[1] == 22);

    // The operator calls a phone: the platform's phone calls back and later hangs up.
    const char* phone = "34020000001370000201";
    CallsSeen seen;
    agent->SetCallHandler([&seen](SipAgent*, int event, const SipCall& call) {
        std::lock_guard<std::mutex> hold(seen.lock);
        seen.events.push_back(event);
        seen.calls.push_back(call);
        return 0;
    });
    // The call must be expected before talkStart, since the phone may call back straight away.
    REQUIRE(agent->ExpectCall(phone, videotest::FreeUdpPort(), nullptr));
    Json::Value talk;
    // Must equal the sip-account in StandinSettings, as it tells the server which client the phone
    // should call.
    talk["pcid"] = "34020000001320000042";
    talk["phoneid"] = phone;
    REQUIRE(standin.OperatorCall("/api/dict/talkStart", talk)["code"] == 1);
    REQUIRE(testsupport::WaitUntil([&] { return seen.Count() >= 1; }));
    REQUIRE(agent->Calls().size() == 1);
    CHECK(agent->Calls()[0].mediaAddr == "127.0.0.1");
    CHECK(agent->Calls()[0].stream == "1");
    // The phone hangs up only a call its side holds as up: wait until our answer reached it.
    REQUIRE(testsupport::WaitUntil([&] { return CountLog(VoiceLog(standin), "call") >= 1; }));
    REQUIRE(standin.OperatorCall("/api/dict/talkStop", talk)["code"] == 1);
    REQUIRE(testsupport::WaitUntil([&] { return seen.Count() >= 2; }));
    CHECK(seen.events[1] == SipAgent::kEventCloseCall);
    CHECK(agent->Calls().empty());
    // seen was declared after agent and is destroyed before it, so the agent is shut down here
    // while the handler's reference is still valid.
    agent->Shutdown();
}
