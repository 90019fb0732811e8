// The digest response of SIP authentication (RFC 2617's MD5, with and without qop), on oSIP2's
// MD5.
#include "sip/SipStack.h"

#include "sip/Osip.h"

namespace sip {

namespace {

// The digits must be lowercase: DigestResponse hashes this text again, so uppercase would change
// the final response.
std::string Md5Hex(const std::string& text) {
    osip_MD5_CTX ctx;
    osip_MD5Init(&ctx);
    osip_MD5Update(&ctx, (unsigned char*)text.data(), (unsigned int)text.size());
    unsigned char digest[16];
    osip_MD5Final(digest, &ctx);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : digest) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

}  // namespace

// Hashes the credentials and the request separately, then joins both hex texts with the nonce for
// the final hash. Method and uri must equal those of the request being sent.
std::string DigestResponse(const std::string& user, const std::string& realm,
                           const std::string& password, const std::string& method,
                           const std::string& uri, const std::string& nonce,
                           const std::string& nc, const std::string& cnonce,
                           const std::string& qop) {
    std::string ha1 = Md5Hex(user + ":" + realm + ":" + password);
    std::string ha2 = Md5Hex(method + ":" + uri);
    // Without qop, nc and cnonce are ignored; with it, they enter the hash and must match the
    // values sent.
    if (qop.empty()) return Md5Hex(ha1 + ":" + nonce + ":" + ha2);
    return Md5Hex(ha1 + ":" + nonce + ":" + nc + ":" + cnonce + ":" + qop + ":" + ha2);
}

}  // namespace sip
