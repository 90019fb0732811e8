#pragma once
// The session descriptions of a voice call, read and written by hand: the platform's SDP
// carries "y=" (SSRC) and "f=" (media format) lines that oSIP2's SDP parser refuses.
#include <string>

namespace sip {

// What the client needs from the offer of an incoming call.
struct CallOffer {
    std::string deviceId;    // the "o=" user name, or the subject's sender
    std::string mediaAddr;   // the "c=" connection address
    int mediaPort = 0;       // the second word of the "m=" line
    std::string ssrc;        // the "y=" line, else the SSRC header
    std::string stream;      // the stream number taken from the SSRC
};

enum class OfferError { None, NoMedia, NoSsrc, BadAddress };

// subject and ssrcHeader are the INVITE's headers (empty when absent). Fields longer than the
// call record holds (31 bytes) are refused rather than cut.
OfferError ParseCallOffer(const std::string& sdp, const std::string& subject,
                          const std::string& ssrcHeader, CallOffer* out);

// The stream number of an SSRC: from its 7th character with leading zeros skipped when it has
// 10 or more characters, else the SSRC itself.
std::string StreamOfSsrc(const std::string& ssrc);

// Our answer: G.711 A-law both ways on localAddr:localPort with the offer's SSRC.
std::string BuildCallAnswer(const std::string& user, const std::string& localAddr, int localPort,
                            const std::string& ssrc);

}  // namespace sip
