/*
 * Brings the player library up against a local SIP server and reads back what that server
 * recorded. StartVoice turns control lines into an argument list, initialises the player and then
 * registers. VoiceLog fetches a new snapshot on each call, so tests poll it, and the other helpers
 * search such a snapshot.
 */
#include "tests/video/sip/VoiceStage.h"

#include <vector>

#include "tests/video/SippPeer.h"
#include "video/CAVPlayerPLIX.h"

namespace voicestage {

const char* const kAccount = "34020000001320000042";

Json::Value VoiceLog(const testsupport::StandIn& standin) {
    std::string text = standin.Exchange("/standin/voice/log", nullptr);
    Json::Value root;
    Json::Reader().parse(text, root);
    return root["data"];
}

Json::Value StandinCall(const testsupport::StandIn& standin, const char* phone) {
    // The loop runs on after a match, so the last call wins. Without a match the result is null,
    // whose fields read as 0 or an empty string.
    Json::Value found;
    Json::Value log = VoiceLog(standin);
    for (const Json::Value& c : log["calls"])
        if (c["phone"].asString() == phone) found = c;
    return found;
}

int CountKind(const Json::Value& log, size_t from, const char* kind) {
    int n = 0;
    // Each match adds 1; an index at or past the end gives 0.
    for (Json::ArrayIndex i = Json::ArrayIndex(from); i < log.size(); ++i) n += log[i]["kind"].asString() == kind;
    return n;
}

bool StartVoice(int sipPort) {
    std::string tone = testsupport::SourceDir() + "/tests/data/video/sip/talk_tone.wav";
    std::string lines[] = {"enable-voice",
                           "local-port=" + std::to_string(videotest::FreeUdpPort()),
                           "service-addr=127.0.0.1",
                           "service-port=" + std::to_string(sipPort),
                           "sip-domain=34020000002000000001",
                           std::string("sip-account=") + kAccount,
                           "sip-passwd=sip@42",
                           "ring-wave=" + tone,
                           "talk-wave=" + tone,
                           "enable-log=avlive.log",
                           "no-audio"};
    // The pointers borrow from lines, which must outlive InitPlay.
    std::vector<const char*> argv;
    for (const std::string& l : lines) argv.push_back(l.c_str());
    return CAVPlayerPLIX::InitPlay(int(argv.size()), argv.data()) && CAVPlayerPLIX::SipRegister();
}

}  // namespace voicestage
