// The SIP core's pieces that need no peer.
#include "tests/support/Doctest.h"

#include "sip/SipStack.h"

TEST_CASE("digest responses") {
    struct Case {
        const char *user, *realm, *password, *method, *uri, *nonce, *nc, *cnonce, *qop, *want;
    } cases[] = {
        // the worked example of RFC 2617 (qop auth)
        {"Mufasa", "testrealm@host.com", "Circle Of Life", "GET", "/dir/index.html",
         "dcd98b7102dd2f0e8b11d0f600bfb0c093", "00000001", "0a4f113b", "auth",
         "6629fae49393a05397450978507c4ef1"},
    };
    for (const Case& c : cases)
        CHECK(sip::DigestResponse(c.user, c.realm, c.password, c.method, c.uri, c.nonce, c.nc,
                                  c.cnonce, c.qop) == c.want);
    // Without qop the response leaves nc and cnonce out, so it differs.
    CHECK(sip::DigestResponse("Mufasa", "testrealm@host.com", "Circle Of Life", "GET",
                              "/dir/index.html", "dcd98b7102dd2f0e8b11d0f600bfb0c093", "", "", "") !=
          "6629fae49393a05397450978507c4ef1");
}

TEST_CASE("listens on loopback only when asked, and guesses loopback toward loopback") {
    CHECK(sip::Stack::GuessLocalAddress("127.0.0.1") == "127.0.0.1");
    sip::Stack stack;
    REQUIRE(stack.Listen("127.0.0.1", 0));
    CHECK(stack.LocalPort() > 0);
    sip::Stack other;
    CHECK_FALSE(other.Listen("127.0.0.1", stack.LocalPort()));   // the port is taken
    CHECK_FALSE(other.Listen("not an address", 0));
}
