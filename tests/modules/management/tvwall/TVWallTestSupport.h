#pragma once
// What the TV wall tests ask of the stand-in: scripted faults and the pushes it recorded.
#include <json/json.h>

#include <string>

#include "tests/support/StandIn.h"

namespace tvwalltest {

inline Json::Value Fault(const char* kind, const char* path, int count = 1) {
    Json::Value f;
    f["kind"] = kind;
    f["path"] = path;
    f["count"] = count;
    return f;
}

// Every camera pushed to a decoder channel, in arrival order.
inline Json::Value Pushes(testsupport::StandIn& server) {
    std::string body = "{}";
    Json::Value state;
    Json::Reader().parse(server.Exchange("/__standin/state", &body), state);
    return state["tvwallPushes"];
}

}  // namespace tvwalltest
