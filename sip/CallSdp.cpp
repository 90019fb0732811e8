/*
 * Reads the SDP offer of a call line by line into a CallOffer and writes the matching answer as
 * text. ParseCallOffer collects the fields first, then lets the INVITE's headers override or fill
 * them, and checks the result last. An error can therefore leave the output partly filled, so its
 * fields count only after OfferError::None.
 */
#include "sip/CallSdp.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <sstream>

namespace sip {

namespace {

constexpr size_t kFieldBytes = 31;   // the call record's texts hold 32 bytes with the end

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::string Word(const std::string& line, int index) {
    std::istringstream in(line);
    std::string w;
    for (int i = 0; i <= index; ++i)
        if (!(in >> w)) return "";
    return w;
}

}  // namespace

std::string StreamOfSsrc(const std::string& ssrc) {
    if (ssrc.size() < 10) return ssrc;
    // "0100000123" leaves "0123" from index 6, hence "123"; only zeros there give an empty stream.
    size_t at = ssrc.find_first_not_of('0', 6);
    return at == std::string::npos ? "" : ssrc.substr(at);
}

OfferError ParseCallOffer(const std::string& sdp, const std::string& subject,
                          const std::string& ssrcHeader, CallOffer* out) {
    *out = CallOffer();
    bool media = false;
    std::istringstream in(sdp);
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the "\r" of each CRLF, which Trim removes.
        line = Trim(line);
        if (line.size() < 2 || line[1] != '=') continue;
        std::string value = line.substr(2);
        switch (line[0]) {
        case 'o': out->deviceId = Word(value, 0); break;
        // The first "c=" address is kept, whereas a later "o=" or "y=" replaces the earlier one.
        case 'c': if (out->mediaAddr.empty()) out->mediaAddr = Word(value, 2); break;
        case 'y': out->ssrc = Trim(value); break;
        case 'm':
            if (!media) {
                media = true;
                // atoi gives 0 for a missing or non-numeric port, which the range check below
                // refuses as NoMedia.
                out->mediaPort = atoi(Word(value, 1).c_str());
            }
            break;
        default: break;
        }
    }
    if (!media || out->mediaPort <= 0 || out->mediaPort > 65535) return OfferError::NoMedia;
    // "subject: <stream id>:<n>,<sender id>:<n>" names the sender.
    size_t comma = subject.find(',');
    if (comma != std::string::npos) {
        std::string sender = subject.substr(comma + 1);
        out->deviceId = Trim(sender.substr(0, sender.find(':')));
    }
    if (out->ssrc.empty()) out->ssrc = Trim(ssrcHeader);
    if (out->ssrc.empty()) return OfferError::NoSsrc;
    in_addr unused;
    // Only dotted IPv4 passes; a host name, IPv6 or empty address is refused. The converted value
    // is dropped.
    if (inet_pton(AF_INET, out->mediaAddr.c_str(), &unused) != 1) return OfferError::BadAddress;
    out->stream = StreamOfSsrc(out->ssrc);
    if (out->ssrc.size() > kFieldBytes || out->deviceId.size() > kFieldBytes)
        return OfferError::NoSsrc;
    return OfferError::None;
}

std::string BuildCallAnswer(const std::string& user, const std::string& localAddr, int localPort,
                            const std::string& ssrc) {
    std::string port = std::to_string(localPort);
    // Payload type 8 in "m=" must match the one in "a=rtpmap".
    return "v=0\r\n"
           "o=" + user + " 0 0 IN IP4 " + localAddr + "\r\n"
           "s=Talk\r\n"
           "c=IN IP4 " + localAddr + "\r\n"
           "t=0 0\r\n"
           "m=audio " + port + " RTP/AVP 8\r\n"
           "a=sendrecv\r\n"
           "a=rtpmap:8 PCMA/8000\r\n"
           "y=" + ssrc + "\r\n"
           "f=v/////a/1/8/1\r\n";
}

}  // namespace sip
