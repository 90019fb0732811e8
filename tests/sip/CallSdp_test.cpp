// The hand-read session descriptions of voice calls.
#include "tests/support/Doctest.h"

#include "sip/CallSdp.h"

namespace {

// Both y= and o= are present here, so SSRC and sender can be read with an empty subject and
// header. Its lines end in CRLF while the rows further down use a bare LF; the parser has to take
// both.
const char* kOffer =
    "v=0\r\no=34020000001110000009 0 0 IN IP4 127.0.0.1\r\ns=Talk\r\nc=IN IP4 127.0.0.1\r\n"
    "t=0 0\r\nm=audio 40002 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\ny=0100000001\r\n"
    "f=v/////a/1/8/1\r\n";

}  // namespace

TEST_CASE("stream numbers from SSRCs") {
    // Ten characters give the last four without their leading zeros: "0100000120" ends in "0120"
    // and yields "120". Four zeros leave an empty string, not "0".
    struct Case {
        const char* ssrc;
        const char* stream;
    } cases[] = {
        {"0100000001", "1"},       // 7th to 9th "0", 10th "1"
        {"0100000120", "120"},
        {"1234567890", "7890"},
        {"123456789", "123456789"},   // under 10 characters: as it is
        {"0100000000", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.ssrc);
        CHECK(sip::StreamOfSsrc(c.ssrc) == c.stream);
    }
}

TEST_CASE("call offers: media, SSRC from y= or the header, sender from o= or the subject") {
    // A subject wins over o=: in "34020000001320000001:0,phone-7:0" the sender is what stands
    // after the comma, up to its colon. The header's SSRC serves when the description has no y=.
    // Port 70000 is above 65535 and counts as no media, and a y= of 34 characters counts as no
    // SSRC.
    struct Case {
        std::string sdp, subject, ssrcHeader;
        sip::OfferError error;
        const char *device, *ssrc;
        int port;
    } cases[] = {
        {kOffer, "", "", sip::OfferError::None, "34020000001110000009", "0100000001", 40002},
        {kOffer, "34020000001320000001:0,phone-7:0", "", sip::OfferError::None, "phone-7",
         "0100000001", 40002},
        {"v=0\nc=IN IP4 127.0.0.1\nm=audio 5000 RTP/AVP 8\n", "", "0100000007",
         sip::OfferError::None, "", "0100000007", 5000},
        {"v=0\nc=IN IP4 127.0.0.1\nm=audio 5000 RTP/AVP 8\n", "", "", sip::OfferError::NoSsrc, "",
         "", 5000},
        {"v=0\nc=IN IP4 127.0.0.1\ny=0100000001\n", "", "", sip::OfferError::NoMedia, "", "", 0},
        {"v=0\nc=IN IP4 127.0.0.1\nm=audio 70000 RTP/AVP 8\ny=1\n", "", "",
         sip::OfferError::NoMedia, "", "", 0},
        {"v=0\nc=IN IP4 phone.example\nm=audio 5000 RTP/AVP 8\ny=1\n", "", "",
         sip::OfferError::BadAddress, "", "", 0},
        {"v=0\nc=IN IP4 127.0.0.1\nm=audio 5000 RTP/AVP 8\ny=0123456789012345678901234567890123\n",
         "", "", sip::OfferError::NoSsrc, "", "", 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.sdp);
        CAPTURE(c.subject);
        sip::CallOffer offer;
        REQUIRE(sip::ParseCallOffer(c.sdp, c.subject, c.ssrcHeader, &offer) == c.error);
        // For a refused offer only the error is compared, so the device, SSRC and port in those
        // rows are never checked.
        if (c.error != sip::OfferError::None) continue;
        CHECK(offer.deviceId == c.device);
        CHECK(offer.ssrc == c.ssrc);
        CHECK(offer.mediaPort == c.port);
        CHECK(offer.mediaAddr == "127.0.0.1");
    }
}

TEST_CASE("our answer reads back as an offer of our own address, port and SSRC") {
    std::string answer = sip::BuildCallAnswer("34020000001320000001", "127.0.0.1", 41000, "0100000001");
    sip::CallOffer back;
    // Subject and header are empty, so every value read back must come from the answer's own text.
    REQUIRE(sip::ParseCallOffer(answer, "", "", &back) == sip::OfferError::None);
    CHECK(back.deviceId == "34020000001320000001");
    CHECK(back.mediaPort == 41000);
    CHECK(back.ssrc == "0100000001");
    CHECK(answer.find("f=v/////a/1/8/1\r\n") != std::string::npos);
}
