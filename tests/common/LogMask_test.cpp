/*
 * Checks how secrets are hidden before text reaches a log. LoggableToken shortens a single token
 * to a head and its length, which still lets two log lines be matched; MaskSecrets finds secrets
 * inside a larger text and leaves the rest byte for byte. Tokens found there take the same short
 * form, while passwords become six asterisks whatever their length.
 */
#include "common/LogMask.h"
#include "tests/support/Doctest.h"

#include <string>

namespace {

const std::string kToken = "k3q9zxabcdefghijklmnopqr";  // 24 characters, as the platform sends

}  // namespace

TEST_CASE("a token is logged as its first characters and its length") {
    struct Row { std::string token; std::string logged; };
    // The heads fit a quarter of the length, at most six bytes: 4 gives 1, 8 gives 2, 24 and 48
    // give 6. For the last row a quarter of 12 is 3, which would split the second character, so
    // one whole character of two bytes is shown.
    const Row rows[] = {
        {"", ""},
        {"abcd", "a...(4)"},
        {"abcdefgh", "ab...(8)"},
        {kToken, "k3q9zx...(24)"},
        {kToken + kToken, "k3q9zx...(48)"},
        // never half of a double-byte character
        {"\xd6\xd0\xce\xc4\xd6\xd0\xce\xc4\xd6\xd0\xce\xc4", "\xd6\xd0...(12)"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.token);
        CHECK(LoggableToken(row.token) == row.logged);
    }
}

TEST_CASE("passwords and tokens in bodies, replies and addresses are masked, the rest kept") {
    struct Row { const char* what; std::string text; std::string masked; };
    // A value ends at its closing quote, or at '&' in an address. An escaped quote, as in b\"c,
    // does not end it, and a value with no closing quote is masked to the end of the text. The
    // last row guards against masking too much: "bypass" resembles a password key, and "a?b=c"
    // resembles an address parameter.
    const Row rows[] = {
        {"login body", "{\"username\" : \"operator\", \"password\" : \"Op@2024\", \"tenant\" : \"tn\"}",
         "{\"username\" : \"operator\", \"password\" : \"******\", \"tenant\" : \"tn\"}"},
        {"talk reply with the SIP password", "{\"data\":[{\"accountpwd\":\"sip@42\",\"sipserverid\":\"3402\"}]}",
         "{\"data\":[{\"accountpwd\":\"******\",\"sipserverid\":\"3402\"}]}"},
        {"new password", "{\"password\":\"a\",\"newPassword\":\"b\\\"c\"}",
         "{\"password\":\"******\",\"newPassword\":\"******\"}"},
        {"login reply", "{\"code\":1,\"token\":\"" + kToken + "\",\"msg\":\"ok\"}",
         "{\"code\":1,\"token\":\"k3q9zx...(24)\",\"msg\":\"ok\"}"},
        {"request envelope", "{\n   \"format\" : \"json\",\n   \"token\" : \"" + kToken + "\"\n}",
         "{\n   \"format\" : \"json\",\n   \"token\" : \"k3q9zx...(24)\"\n}"},
        {"address", "curl url = http://127.0.0.1:8080/api/x?id=3&token=" + kToken + "&page=1",
         "curl url = http://127.0.0.1:8080/api/x?id=3&token=k3q9zx...(24)&page=1"},
        {"address with a password", "http://h/p?user=a&pwd=secret", "http://h/p?user=a&pwd=******"},
        {"address inside a reply", "{\"url\":\"http://h/f?token=" + kToken + "\"}",
         "{\"url\":\"http://h/f?token=k3q9zx...(24)\"}"},
        // 0x81 0x5C is one character: its second byte escapes nothing
        {"ANSI text before a password", "{\"name\":\"\x81\x5c\",\"password\":\"x\"}",
         "{\"name\":\"\x81\x5c\",\"password\":\"******\"}"},
        {"a line cut inside the password", "{\"password\":\"abc", "{\"password\":\"******"},
        {"nothing secret", "{\"bypass\":\"1\",\"realName\":\"\xd6\xd0\xce\xc4\",\"t\":\"a?b=c\"}",
         "{\"bypass\":\"1\",\"realName\":\"\xd6\xd0\xce\xc4\",\"t\":\"a?b=c\"}"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        CHECK(MaskSecrets(row.text) == row.masked);
    }
}

// With the token given as second argument, it is found without any key or parameter name before
// it, here as a path segment and as a bare word.
TEST_CASE("the session's token is hidden wherever it appears") {
    CHECK(MaskSecrets("rtsp://h/" + kToken + "/live " + kToken, kToken) ==
          "rtsp://h/k3q9zx...(24)/live k3q9zx...(24)");
    // A short value would hide ordinary text along with it.
    CHECK(MaskSecrets("id 1234 of 1234", "1234") == "id 1234 of 1234");
}
