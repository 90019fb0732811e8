/*
 * Removes passwords and shortens tokens in text bound for a log. MaskSecrets runs three passes,
 * each over the previous one's output: JSON string values, address parameters, then plain
 * occurrences of the current token. The first two judge names by SecretKind and get the
 * replacement from Masked. Text is scanned as ANSI, so double-byte characters are stepped over
 * whole.
 */
#include "common/LogMask.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace {

enum class Secret { None, Password, Token };

// A fixed text, so the password's length doesn't show either.
constexpr char kMaskedPassword[] = "******";
constexpr size_t kShownTokenChars = 6;
constexpr size_t kMinScrubbedToken = 8;  // a shorter "token" would also match ordinary text
// A longer run before '=' is taken for ordinary text, not a parameter name.
constexpr size_t kMaxParameterName = 32;

bool IsLead(char c) {
    return ::IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE;
}

Secret SecretKind(const std::string& name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return (char)tolower((unsigned char)c); });
    // "pass" must be the whole name, so "passenger" is no secret; the other words match anywhere.
    // Passwords are tested first, so a name like "pwdToken" is hidden completely instead of
    // showing its first characters.
    if (lower == "pass" || lower.find("password") != std::string::npos ||
        lower.find("passwd") != std::string::npos || lower.find("pwd") != std::string::npos)
        return Secret::Password;
    return lower.find("token") != std::string::npos ? Secret::Token : Secret::None;
}

std::string Masked(Secret kind, const std::string& value) {
    return kind == Secret::Password ? std::string(kMaskedPassword) : LoggableToken(value);
}

// Index of the quote closing the JSON string opened at open, or npos. The text is ANSI: the
// second byte of a double-byte character may be a backslash and escapes nothing.
size_t StringEnd(const std::string& text, size_t open) {
    for (size_t i = open + 1; i < text.size(); ++i) {
        // Skips the byte after a lead byte or a backslash, so an escaped quote doesn't end the
        // string. If that runs past the end, the string counts as unclosed.
        if (IsLead(text[i]) || text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i;
    }
    return std::string::npos;
}

size_t SkipBlanks(const std::string& text, size_t i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    return i;
}

// "key" : "value" pairs whose key names a secret.
std::string MaskJsonValues(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // i is the first byte not yet copied to out; each append below must be matched by moving i, or
    // text would be lost or doubled.
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('"', i);
        size_t close = open == std::string::npos ? open : StringEnd(text, open);
        if (close == std::string::npos)
            break;
        out.append(text, i, close + 1 - i);
        i = close + 1;
        size_t colon = SkipBlanks(text, i);
        // No colon means the string was a value or an array element, so the search goes on behind
        // it.
        if (colon >= text.size() || text[colon] != ':')
            continue;
        size_t valueOpen = SkipBlanks(text, colon + 1);
        Secret kind = SecretKind(text.substr(open + 1, close - open - 1));
        // i still stands just behind the key, so a string value of a harmless key is scanned next
        // and the pairs after it stay in step.
        if (kind == Secret::None || valueOpen >= text.size() || text[valueOpen] != '"')
            continue;
        size_t valueClose = StringEnd(text, valueOpen);
        out.append(text, i, valueOpen + 1 - i);
        if (valueClose == std::string::npos) {  // a cut line: the rest is the secret
            out += Masked(kind, text.substr(valueOpen + 1));
            return out;
        }
        out += Masked(kind, text.substr(valueOpen + 1, valueClose - valueOpen - 1));
        out += '"';
        i = valueClose + 1;
    }
    out.append(text, i, std::string::npos);
    return out;
}

bool EndsParameter(char c) {
    return c == '&' || c == '"' || c == ',' || c == '#' || isspace((unsigned char)c);
}

// name=value parameters of addresses whose name is a secret.
std::string MaskParameters(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    for (size_t at = text.find_first_of("?&"); at != std::string::npos; at = text.find_first_of("?&", at + 1)) {
        size_t equals = text.find('=', at + 1);
        if (equals == std::string::npos)
            break;
        std::string name = text.substr(at + 1, equals - at - 1);
        // The '=' found may belong to a later parameter: in "?a&pwd=x" the first name reads
        // "a&pwd" and is passed over, and the search from '&' then finds "pwd".
        if (name.size() > kMaxParameterName || name.find_first_of("?&\" ") != std::string::npos)
            continue;
        Secret kind = SecretKind(name);
        if (kind == Secret::None)
            continue;
        size_t end = equals + 1;
        while (end < text.size() && !EndsParameter(text[end]))
            end += IsLead(text[end]) ? 2 : 1;
        // A lead byte as the last character steps one past the end.
        end = std::min(end, text.size());
        out.append(text, i, equals + 1 - i);
        out += Masked(kind, text.substr(equals + 1, end - equals - 1));
        i = end;
        // The loop resumes at at + 1, which is end, so the '&' that closed this value can open the
        // next parameter.
        at = end - 1;
    }
    out.append(text, i, std::string::npos);
    return out;
}

}  // namespace

std::string LoggableToken(const std::string& token) {
    if (token.empty())
        return std::string();
    // 24 characters show 6, 10 show 2, and fewer than 4 show none, leaving just the dots and the
    // length.
    size_t shown = std::min(kShownTokenChars, token.size() / 4);
    size_t cut = 0;
    while (cut < shown) {  // never half a double-byte character
        size_t step = IsLead(token[cut]) ? 2 : 1;
        if (cut + step > shown)
            break;
        cut += step;
    }
    return token.substr(0, cut) + "...(" + std::to_string(token.size()) + ")";
}

std::string MaskSecrets(const std::string& text, const std::string& currentToken) {
    std::string out = MaskParameters(MaskJsonValues(text));
    // Also keeps an empty token, the default, away from find, which would match it at every
    // position.
    if (currentToken.size() < kMinScrubbedToken)
        return out;
    const std::string shown = LoggableToken(currentToken);
    // Continues behind the inserted text, so a replacement is never searched again.
    for (size_t at = out.find(currentToken); at != std::string::npos;
         at = out.find(currentToken, at + shown.size()))
        out.replace(at, currentToken.size(), shown);
    return out;
}
