#include "tests/support/Doctest.h"
#include "tests/support/StandIn.h"

TEST_CASE("stand-in server starts, records requests and plays faults") {
    testsupport::StandIn server;
    REQUIRE(server.Running());
    std::string body = R"({"accountId": 42})";
    bool ok = false;
    std::string reply = server.Exchange("/heartBeat?x=1", &body, &ok);
    CHECK(ok);
    CHECK(reply.find("\"code\": 0") != std::string::npos);  // no token: refused
    Json::Value requests = server.Requests();
    REQUIRE(requests.size() == 1);
    CHECK(requests[0]["path"].asString() == "/heartBeat");
    CHECK(requests[0]["query"].asString() == "x=1");
    CHECK(requests[0]["json"]["accountId"].asInt() == 42);

    Json::Value fault;
    fault["kind"] = "close";
    // The "close" fault makes the next exchange fail, which Exchange reports through ok.
    REQUIRE(server.Fault(fault));
    server.Exchange("/heartBeat", &body, &ok);
    CHECK_FALSE(ok);
    REQUIRE(server.Reset());
    CHECK(server.Requests().size() == 0);
}
