#pragma once
// The voice tests' stage: the player library and its SIP agent registered with the stand-in's
// SIP server as the operator, and what that server saw.
#include <json/json.h>

#include <string>

#include "tests/support/StandIn.h"

namespace voicestage {

extern const char* const kAccount;   // the operator's talk account at the stand-in

// Everything the stand-in's SIP server saw (its "log", "calls", "port").
Json::Value VoiceLog(const testsupport::StandIn& standin);
// The stand-in's latest call with phone.
Json::Value StandinCall(const testsupport::StandIn& standin, const char* phone);
// Entries of kind in the log from index from on.
int CountKind(const Json::Value& log, size_t from, const char* kind);
// The player library and its SIP agent started and registered with the stand-in as the operator.
bool StartVoice(int sipPort);

}  // namespace voicestage
